#include "numfmt/round_digits.hpp"

namespace arith {

void round_digits(decimal_digits& record, int n) {
    constexpr int capacity = static_cast<int>(sizeof record.digits);
    // Callers keep n at 0 or more; a negative count keeps nothing, like 0.
    if (n < 0) {
        n = 0;
    }
    int count = record.count > capacity ? capacity : record.count;

    // Step 1: with n digits or more there is nothing to cut.
    if (n < count) {
        // Step 2: the first dropped digit alone decides.
        const char decider = record.digits[n];
        if (decider < '0' || decider > '9') {
            // Only a marker text holds such a character: cut it and leave
            // the rest alone (no trailing-zero rule for marker text).
            record.count = static_cast<std::uint8_t>(n);
            return;
        }
        // The digits are cut to the first n; "5" to "9" raise them by one
        // unit in the last place: trailing nines turn into zeros (dropped)
        // and carry into the digit before them, and with no digit left
        // (nothing kept, or nines only) the raise is "1" one place up.
        count = n;
        if (decider >= '5') {
            while (count > 0 && record.digits[count - 1] == '9') {
                --count;
            }
            if (count == 0) {
                record.digits[0] = '1';
                count = 1;
                record.exponent = static_cast<std::int16_t>(record.exponent + 1);
            } else {
                ++record.digits[count - 1];
            }
        }
    }

    // Step 3: drop trailing zeros, keeping a single "0" for zero. At 0
    // digits step 2 has already left either nothing (first digit below "5")
    // or the carried "1".
    while (count > 1 && record.digits[count - 1] == '0') {
        --count;
    }
    record.count = static_cast<std::uint8_t>(count);
}

} // namespace arith
