// The version and bundle kind this executable was built as. They live in one small object of
// their own, linked into the executable, so one build tree can link executables stamped with
// other values (the packaged self-update test builds two versions from one set of libraries).
#pragma once

namespace orvex::build {
const char* stamped_version() noexcept;
const char* stamped_bundle_kind() noexcept;
} // namespace orvex::build
