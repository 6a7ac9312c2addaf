import type { TFunction } from 'i18next';

export type LoginError =
  'missingFields' | 'passwordMismatch' | 'invalidCredentials' | 'registrationFailed' | 'unexpected';

export type TwoFactorError = 'codeLength' | 'invalidCode' | 'verificationFailed';

export function loginErrorText(t: TFunction, error: LoginError): string {
  switch (error) {
    case 'missingFields':
      return t('login.error.missingFields', 'Please fill in all fields.');
    case 'passwordMismatch':
      return t('login.error.passwordMismatch', 'Passwords do not match.');
    case 'invalidCredentials':
      return t('login.error.invalidCredentials', 'Invalid username or password.');
    case 'registrationFailed':
      return t('login.error.registrationFailed', 'Could not create account. Please try again.');
    case 'unexpected':
      return t('login.error.unexpected', 'Something went wrong. Please try again.');
  }
}

export function twoFactorErrorText(t: TFunction, error: TwoFactorError): string {
  switch (error) {
    case 'codeLength':
      return t('login.twoFactor.codeLength', 'Please enter a 6-digit code.');
    case 'invalidCode':
      return t('login.twoFactor.invalidCode', 'Invalid code. Please try again.');
    case 'verificationFailed':
      return t('login.twoFactor.failed', 'Verification failed. Please try again.');
  }
}
