// Full page loads go through this object so that tests can observe them.
export const pageNavigation = {
  load(url: string): void {
    window.location.assign(url);
  },
  reload(): void {
    window.location.reload();
  },
};
