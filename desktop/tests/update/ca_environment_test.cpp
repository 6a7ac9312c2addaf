#include <gtest/gtest.h>

#include <cstdlib>

#include "update/http.h"

// Its own program: the variables are set once per process.
TEST(CaEnvironment, PointsAtTheSystemStoreWhenUnsetAndKeepsAGivenValue) {
    ::unsetenv("SSL_CERT_FILE");
    ::setenv("SSL_CERT_DIR", "/opt/certs", 1);
    orvex::update::ensure_ca_environment();
    EXPECT_STREQ(std::getenv("SSL_CERT_FILE"), "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_STREQ(std::getenv("SSL_CERT_DIR"), "/opt/certs");
}
