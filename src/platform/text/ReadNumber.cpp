/*
 * Reads a floating-point number from the front of a character range, with std::from_chars where
 * the library has that form and otherwise with strtod held to the same rules. The float fallback
 * reads a double and narrows it. On failure `value` keeps what it had.
 */
#include "platform/text/ReadNumber.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ih {

std::from_chars_result read_real(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // strtod also takes what from_chars refuses: leading blanks, a plus sign, hexadecimal.
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    bool refused = digits == last || *digits == '+' || std::isspace(static_cast<unsigned char>(*digits)) ||
                   (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
    if (refused) return {first, std::errc::invalid_argument};
    // strtod needs a terminating zero, which the range need not have.
    std::string text(first, last);
    char* end = nullptr;
    // strtod sets errno but does not clear it, so an older ERANGE would look like this call's.
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
#endif
}

std::from_chars_result read_real(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    double wide = 0;
    std::from_chars_result r = read_real(first, last, wide);
    if (r.ec != std::errc()) return r;
    // 1e39 fits a double but not a float, and casting it would be undefined; a written infinity
    // passes through.
    if (std::isfinite(wide) && std::fabs(wide) > std::numeric_limits<float>::max())
        return {r.ptr, std::errc::result_out_of_range};
    value = static_cast<float>(wide);
    return r;
#endif
}

}  // namespace ih
