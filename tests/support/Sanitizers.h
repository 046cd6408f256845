#pragma once

namespace testsupport {

// True in the sanitizer build, where the largest sweeps take a sample; the plain build runs them whole.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif

}  // namespace testsupport
