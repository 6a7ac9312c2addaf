/** Every translation key the sources under root use, with its English default. */
export function extractKeys(root: string): Map<string, string>;
