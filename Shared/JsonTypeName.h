/*
 * Gives decoding errors a readable phrase, article included, for a JSON element type. The three
 * numeric types share one phrase, and a type that no case matches becomes "a value". The results
 * are string literals, so nobody frees them.
 */
#pragma once

#include <simdjson.h>

// How decoding errors name the JSON type they found: "a string", "null", …
[[nodiscard]] inline const char* jsonTypeName(simdjson::dom::element_type type)
{
    using simdjson::dom::element_type;
    switch (type) {
    case element_type::ARRAY:
        return "an array";
    case element_type::OBJECT:
        return "an object";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return "a number";
    case element_type::STRING:
        return "a string";
    case element_type::BOOL:
        return "a boolean";
    case element_type::NULL_VALUE:
        return "null";
    }
    return "a value";
}
