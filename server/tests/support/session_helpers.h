#pragma once
// Sign-in steps the integration suites share.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/http_client.h"
#include "support/server_process.h"

namespace orvex::test {

inline const char* kAdminName = "admin";
inline const char* kAdminPassword = "S3cure-pass";

// Registers the first administrator and gives the register answer.
inline nlohmann::json register_admin(std::uint16_t port) {
    Client c(port);
    auto res = c.post(
        "/api/auth/register",
        {{"username", kAdminName}, {"password", kAdminPassword}, {"organizationName", "Ops Team"}});
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json();
}

inline std::string admin_token(std::uint16_t port) {
    return register_admin(port).value("accessToken", "");
}

inline std::string fixture_console() {
    return ORVEX_TEST_FIXTURES "/console";
}

} // namespace orvex::test
