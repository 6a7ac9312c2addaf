// The vendor's public pages, opened outside the console.
export const FEEDBACK_URL = 'https://kestravane.com/orvex/feedback';
export const DOCUMENTATION_URL = 'https://docs.kestravane.com/orvex';
export const HASHES_MANIFEST_URL =
  'https://files.kestravane.com/storage/v1/object/public/manifests/latest-hashes.json';
