import { message, type Message } from '../../../../lib/message';

export const LOGIN_ERRORS = {
  missingFields: message('login.error.missingFields', 'Please fill in all fields.'),
  passwordMismatch: message('login.error.passwordMismatch', 'Passwords do not match.'),
  invalidCredentials: message('login.error.invalidCredentials', 'Invalid username or password.'),
  registrationFailed: message(
    'login.error.registrationFailed',
    'Could not create account. Please try again.',
  ),
  unexpected: message('login.error.unexpected', 'Something went wrong. Please try again.'),
} satisfies Record<string, Message>;

export const TWO_FACTOR_ERRORS = {
  codeLength: message('login.twoFactor.codeLength', 'Please enter a 6-digit code.'),
  invalidCode: message('login.twoFactor.invalidCode', 'Invalid code. Please try again.'),
  verificationFailed: message('login.twoFactor.failed', 'Verification failed. Please try again.'),
} satisfies Record<string, Message>;
