// The range a dialog's field accepts, in one place for the dialog's validation and for loading the stored
// value: a value edited by hand in the settings is clamped into it on loading, so that nothing reaches the
// program that could not have been typed.
#pragma once

#include "appframe/SettingReport.h"
#include "platform/base/CString.h"

#include <cmath>
#include <type_traits>
#include <utility>

template <typename T>
struct SettingRange {
    T low;
    T high;

    constexpr bool Contains(T value) const { return value >= low && value <= high; }
    // "<low> to <high>", as the reports write a range.
    CString RangeText() const { return SettingText(low) + u" to " + SettingText(high); }

    // The nearest value inside the range, for a value of any arithmetic type (compared by value, so a
    // negative int is below an unsigned range). What is no number at all reads as 0, as unparseable text
    // does, and is then clamped.
    // Clamp for a value read from the settings: one out of the range is reported once (SettingReport), as
    // `written` in the file when given (a number kept as text), else as the value.
    template <typename U>
    T ClampStored(U value, LPCTSTR section, LPCTSTR key, const CString& written = CString()) const {
        const T used = Clamp(value);
        bool changed = false;
        if constexpr (std::is_integral_v<U> && std::is_integral_v<T>) {
            changed = !std::cmp_equal(used, value);
        } else {
            changed = std::isnan(static_cast<double>(value)) ||
                      static_cast<double>(used) != static_cast<double>(value);
        }
        if (changed) {
            ReportSettingOutOfRange(section, key, written.IsEmpty() ? SettingText(value) : written,
                                    RangeText(), SettingText(used));
        }
        return used;
    }

    template <typename U>
    constexpr T Clamp(U value) const {
        if constexpr (std::is_integral_v<U> && std::is_integral_v<T>) {
            return std::cmp_less(value, low)       ? low
                   : std::cmp_greater(value, high) ? high
                                                   : static_cast<T>(value);
        } else {
            const double v = std::isnan(static_cast<double>(value)) ? 0.0 : static_cast<double>(value);
            return v < static_cast<double>(low)    ? low
                   : v > static_cast<double>(high) ? high
                                                   : static_cast<T>(v);
        }
    }

    // A value as the reports write it.
    template <typename U>
    static CString SettingText(U value) {
        CString text;
        if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            text.Format(u"%lld", static_cast<long long>(value));
        } else if constexpr (std::is_integral_v<U>) {
            text.Format(u"%llu", static_cast<unsigned long long>(value));
        } else {
            text.Format(u"%g", static_cast<double>(value));
        }
        return text;
    }
};
