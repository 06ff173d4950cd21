// Conversions between the UTF-16 texts of the interfaces and the UTF-8 of files and of Linux.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace relogio::platform {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

/// Upper-cases for the comparisons Windows makes without regard to case (names of keys, values,
/// services, privileges, commands).
std::u16string foldCase(std::u16string_view text);
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);

/// The text of a fixed Windows name field, up to its first NUL.
template <typename Field> std::u16string fieldText(const Field& field) {
    std::u16string text;
    for (char16_t c : field) {
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

/// Copies a text and its NUL into a fixed name field; false, leaving the field empty, when it does not fit.
template <typename Field> bool setFieldText(Field& field, std::u16string_view text) {
    field.fill(0);
    if (text.size() + 1 > field.size())
        return false;
    std::copy(text.begin(), text.end(), field.begin());
    return true;
}

} // namespace relogio::platform
