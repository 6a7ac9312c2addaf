import { useTranslation } from 'react-i18next';
import { relativeTime } from '../../model/relativeTime';

/** Relative times in words; from `dayLimit` days on (0: from one day on) a short date. */
export function useRelativeText(dayLimit: number): (timestamp: string) => string {
  const { t, i18n } = useTranslation();
  return (timestamp) => {
    const age = relativeTime(timestamp, Date.now(), dayLimit);
    if (age === null) return timestamp;
    switch (age.kind) {
      case 'justNow':
        return t('agents.detail.time.justNow', 'just now');
      case 'minutes':
        return t('agents.detail.time.minutesAgo', '{{count}}m ago', { count: age.count });
      case 'hours':
        return t('agents.detail.time.hoursAgo', '{{count}}h ago', { count: age.count });
      case 'days':
        return t('agents.detail.time.daysAgo', '{{count}}d ago', { count: age.count });
      default:
        return age.date.toLocaleString(i18n.language, { dateStyle: 'short', timeStyle: 'short' });
    }
  };
}

export function longDateTime(timestamp: string, language: string): string {
  const at = Date.parse(timestamp);
  if (Number.isNaN(at)) return timestamp;
  return new Date(at).toLocaleString(language, { dateStyle: 'long', timeStyle: 'short' });
}
