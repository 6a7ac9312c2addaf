import { Component, type ErrorInfo, type ReactNode } from 'react';
import { withTranslation, type WithTranslation } from 'react-i18next';

interface Props extends WithTranslation {
  children: ReactNode;
}

interface State {
  error: Error | null;
}

class PageErrorBoundary extends Component<Props, State> {
  override state: State = { error: null };

  static getDerivedStateFromError(error: Error): State {
    return { error };
  }

  override componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error('[ErrorBoundary]', error, info.componentStack);
  }

  private readonly onTryAgain = (): void => this.setState({ error: null });

  override render(): ReactNode {
    const { error } = this.state;
    if (error === null) return this.props.children;
    const { t } = this.props;
    return (
      <div className="flex min-h-[60vh] items-center justify-center p-6">
        <div
          role="alert"
          className="w-full max-w-lg rounded-xl border border-rose-500/40 bg-slate-900 p-6"
        >
          <h2 className="text-lg font-semibold text-rose-300">
            {t('errorBoundary.title', 'Something went wrong')}
          </h2>
          <p className="mt-2 text-sm text-slate-300">
            {t(
              'errorBoundary.description',
              'An unexpected error occurred while rendering this page.',
            )}
          </p>
          <pre className="mt-3 overflow-auto rounded bg-slate-950 p-3 text-xs text-rose-200">
            {error.message}
          </pre>
          <div className="mt-4 flex gap-3">
            <button
              type="button"
              onClick={this.onTryAgain}
              className="rounded-md bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-600"
            >
              {t('errorBoundary.tryAgain', 'Try Again')}
            </button>
            <a href="/" className="rounded-md px-3 py-1.5 text-sm text-slate-300 hover:text-white">
              {t('errorBoundary.goHome', 'Go Home')}
            </a>
          </div>
        </div>
      </div>
    );
  }
}

export const ErrorBoundary = withTranslation()(PageErrorBoundary);
