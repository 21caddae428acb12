#pragma once

#include <cctype>
#include <string>

// A parameterised test's row named by its description, as Google Test wants
// a name: every run of characters other than letters and digits becomes
// one underscore ("corner tip is cut" → "corner_tip_is_cut").
[[nodiscard]] inline std::string rowName(const char* description)
{
    std::string name;
    bool gap = false;
    for (const char* c = description; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            if (gap && !name.empty())
                name += '_';
            name += *c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

[[nodiscard]] inline std::string rowName(const std::string& description)
{
    return rowName(description.c_str());
}

// The usual name generator: the row's own `name`.
struct RowNamed {
    template <typename Info> std::string operator()(const Info& info) const { return rowName(info.param.name); }
};
