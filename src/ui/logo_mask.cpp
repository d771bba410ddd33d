#include "ui/logo_mask.h"

bool ParseLogoMask(const void *data, size_t size, LogoMask *mask) {
    *mask = LogoMask();
    if (!data || size < 8) return false;
    const uint8_t *b = static_cast<const uint8_t *>(data);
    const uint32_t w = b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    const uint32_t h = b[4] | (uint32_t)b[5] << 8 | (uint32_t)b[6] << 16 | (uint32_t)b[7] << 24;
    // In 64 bits: a corrupt header must not wrap around into "long enough".
    if ((uint64_t)w * h + 8 > (uint64_t)size || w == 0 || h == 0) return false;
    mask->width = w;
    mask->height = h;
    mask->coverage = b + 8;
    return true;
}
