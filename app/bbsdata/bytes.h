// Little-endian integers and NUL-terminated strings inside fixed-size byte
// images. Strings are read only within their slot: a slot without a NUL
// yields all of its bytes and never reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline std::uint16_t get_u16(const unsigned char *p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t get_u32(const unsigned char *p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void set_u16(unsigned char *p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline void set_u32(unsigned char *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The text of a slot: its bytes up to the first NUL, or the whole slot.
inline std::string_view get_str(const unsigned char *slot, std::size_t width) {
    const void *nul = std::memchr(slot, 0, width);
    std::size_t len = nul ? static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - slot) : width;
    return std::string_view(reinterpret_cast<const char *>(slot), len);
}

// Stores a text in a slot as a C string copy would, cut to width - 1 bytes so
// that the NUL always fits. The slot's bytes after the NUL are left as they were.
inline void set_str(unsigned char *slot, std::size_t width, std::string_view text) {
    std::size_t len = text.size() < width ? text.size() : width - 1;
    std::memcpy(slot, text.data(), len);
    slot[len] = 0;
}

// One field of a byte image, declared once: where it starts and how many
// bytes it has. The accessors below read and write a field of an image.
struct field {
    std::size_t offset;
    std::size_t width;
    constexpr std::size_t end() const { return offset + width; }
};

inline std::uint16_t get_u16(const unsigned char *image, field f) { return get_u16(image + f.offset); }
inline std::uint32_t get_u32(const unsigned char *image, field f) { return get_u32(image + f.offset); }
inline void set_u16(unsigned char *image, field f, std::uint16_t v) { set_u16(image + f.offset, v); }
inline void set_u32(unsigned char *image, field f, std::uint32_t v) { set_u32(image + f.offset, v); }
inline std::string_view get_str(const unsigned char *image, field f) { return get_str(image + f.offset, f.width); }
inline void set_str(unsigned char *image, field f, std::string_view text) { set_str(image + f.offset, f.width, text); }
