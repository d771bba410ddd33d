// The logo as the executable carries it: width and height as little-endian
// 32-bit words, then one coverage byte per pixel (0 background, 255 full
// ink), rows top to bottom, no padding.
#pragma once

#include <cstddef>
#include <cstdint>

struct LogoMask {
    uint32_t width = 0, height = 0;
    const uint8_t *coverage = nullptr;  // null: no logo anywhere
};

// Takes the mask from a resource's bytes. False (mask left absent) when the
// data is shorter than its header or than width × height + 8 bytes.
bool ParseLogoMask(const void *data, size_t size, LogoMask *mask);
inline bool LogoMaskUsable(const LogoMask &m) { return m.coverage != nullptr && m.width > 0 && m.height > 0; }
