#pragma once

#include <string>

/// The UTF-8 bytes of one Unicode code point.
std::string Utf8Of(char32_t codePoint);
