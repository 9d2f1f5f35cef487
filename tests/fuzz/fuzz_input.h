// Taking a fuzzer's input apart: fixed-size pieces first, the rest last.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

struct FuzzInput {
    const uint8_t* data;
    size_t size;

    uint8_t byte() { return take_or(0); }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
    int32_t int32() { return static_cast<int32_t>(word() | static_cast<uint32_t>(word()) << 16); }
    // Up to n bytes (fewer when the input runs out).
    std::string bytes(size_t n)
    {
        const size_t k = n < size ? n : size;
        std::string s(reinterpret_cast<const char*>(data), k);
        data += k;
        size -= k;
        return s;
    }
    std::string rest() { return bytes(size); }
    bool empty() const { return size == 0; }

private:
    uint8_t take_or(uint8_t fallback)
    {
        if (size == 0)
            return fallback;
        --size;
        return *data++;
    }
};

// Stops the run with a message that libFuzzer reports as a crash.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                                   \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)
