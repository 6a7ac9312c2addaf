// Local storage that never throws: a blocked or full storage behaves like an absent key.
export function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStorage(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // dropped on purpose
  }
}

export function removeStorage(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // dropped on purpose
  }
}

export const safeStorage = {
  getItem: readStorage,
  setItem: writeStorage,
  removeItem: removeStorage,
};
