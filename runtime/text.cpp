// Small string helpers, so that the programs need no C library.
#include "rt.h"

// Measures, copies, joins and compares NUL-terminated texts; a size counts the whole destination,
// NUL included, and longer text is cut.
STARTUP_CODE uint16_t text_length(const char* s)
{
    uint16_t n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}

STARTUP_CODE void text_copy(char* dst, const char* src, uint16_t size)
{
    if (size == 0)
        return;
    uint16_t i = 0;
    for (; i + 1 < size && src[i] != '\0'; ++i)
        dst[i] = src[i];
    dst[i] = '\0';
}

STARTUP_CODE void text_append(char* dst, const char* src, uint16_t size)
{
    const uint16_t n = text_length(dst);
    // With size 8 and "abc" in dst, src gets 5 bytes, its NUL included; a full dst stays as it is.
    if (n < size)
        text_copy(dst + n, src, static_cast<uint16_t>(size - n));
}

bool text_equal(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == '\0')
            return true;
        ++a;
        ++b;
    }
    return false;
}

STARTUP_CODE uint16_t far_text_copy(char* dst, far_ptr src, uint16_t size)
{
    for (uint16_t n = 0; n < size; ++n, ++src.off)
        if ((dst[n] = static_cast<char>(far_byte(src))) == '\0')
            return n;
    if (size != 0)
        dst[size - 1] = '\0';
    // No NUL came within size bytes, so size itself reports the cut; a whole text returns at most
    // size - 1.
    return size;
}
