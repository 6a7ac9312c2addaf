/*
 * Returns the version and bundle kind given as macros when this file is compiled; the #error stops
 * the build if either is missing.
 */
#include "config/build_stamp.h"

#if !defined(ORVEX_STAMP_VERSION) || !defined(ORVEX_STAMP_BUNDLE_KIND)
#error "build_stamp.cpp is compiled with ORVEX_STAMP_VERSION and ORVEX_STAMP_BUNDLE_KIND"
#endif

namespace orvex::build {
const char* stamped_version() noexcept {
    return ORVEX_STAMP_VERSION;
}
const char* stamped_bundle_kind() noexcept {
    return ORVEX_STAMP_BUNDLE_KIND;
}
} // namespace orvex::build
