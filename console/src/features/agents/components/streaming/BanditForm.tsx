import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { BanditPolicy, BanditSettings } from '../../model/streamingTypes';
import { CheckboxInput, Grid, NumberInput, SelectInput, TextInput } from './controls';

interface Props {
  value: BanditSettings;
  onChange: (value: BanditSettings) => void;
  testid: string;
}

export function BanditForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<BanditSettings>): void => onChange({ ...value, ...patch });
  return (
    <div className="flex flex-col gap-3">
      <Grid>
        <TextInput
          label={t('agents.streaming.bandit.arms', 'Arms (comma-separated)')}
          value={value.arms}
          testid={`${testid}-arms`}
          onChange={(arms) => set({ arms })}
        />
        <SelectInput<BanditPolicy>
          label={t('agents.streaming.bandit.policy', 'Policy')}
          value={value.policy}
          testid={`${testid}-policy`}
          choices={[
            {
              value: 'ucb1',
              label: t('agents.streaming.bandit.ucb1', 'UCB1 (tuning-free, recommended)'),
            },
            {
              value: 'epsilon_greedy',
              label: t('agents.streaming.bandit.greedy', 'Epsilon-greedy'),
            },
          ]}
          onChange={(policy) => set({ policy })}
        />
        {value.policy === 'epsilon_greedy' ? (
          <NumberInput
            label={t('agents.streaming.bandit.epsilon', 'Epsilon (exploration rate)')}
            value={value.epsilon}
            bounds={{ min: 0, max: 1, step: 0.05, integer: false }}
            testid={`${testid}-epsilon`}
            onChange={(n) => set({ epsilon: n ?? 0 })}
          />
        ) : null}
        <TextInput
          label={t('agents.streaming.bandit.context', 'Context field')}
          value={value.contextField}
          testid={`${testid}-context`}
          onChange={(contextField) => set({ contextField })}
        />
        <TextInput
          label={t('agents.streaming.bandit.arm', 'Arm field')}
          value={value.armField}
          testid={`${testid}-arm`}
          onChange={(armField) => set({ armField })}
        />
        <TextInput
          label={t('agents.streaming.bandit.reward', 'Reward field')}
          value={value.rewardField}
          testid={`${testid}-reward`}
          onChange={(rewardField) => set({ rewardField })}
        />
        <TextInput
          label={t('agents.streaming.bandit.output', 'Recommendation field')}
          value={value.outputField}
          testid={`${testid}-output`}
          onChange={(outputField) => set({ outputField })}
        />
      </Grid>
      <CheckboxInput
        label={t(
          'agents.streaming.bandit.dropRewards',
          'Drop reward events after learning from them',
        )}
        checked={value.dropRewardEvents}
        testid={`${testid}-drop`}
        onChange={(dropRewardEvents) => set({ dropRewardEvents })}
      />
    </div>
  );
}
