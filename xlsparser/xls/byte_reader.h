#pragma once
// Bounded little-endian reader over one record body: a read never goes past the body's end.

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "xlsparser/ole2/io.h"

namespace xls {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> body) : body_(body) {}

    size_t remaining() const { return body_.size() - pos_; }
    size_t position() const { return pos_; }

    // A value that does not fit in what is left reads as 0: EndOfStream when nothing was left,
    // UnexpectedEnd when part of it was (those bytes are used up, as a stream read would).
    ole2::IoCode u8(uint8_t& v) { return fixed(&v, 1); }
    ole2::IoCode u16(uint16_t& v) { return fixed(&v, 2); }
    ole2::IoCode u32(uint32_t& v) { return fixed(&v, 4); }
    ole2::IoCode f64(double& v) { return fixed(&v, 8); }

    uint16_t u16or0() {
        uint16_t v = 0;
        u16(v);
        return v;
    }
    uint32_t u32or0() {
        uint32_t v = 0;
        u32(v);
        return v;
    }

    // Up to n bytes; fewer when the body ends first.
    std::span<const uint8_t> take(size_t n) {
        size_t k = n < remaining() ? n : remaining();
        auto out = body_.subspan(pos_, k);
        pos_ += k;
        return out;
    }
    // Skips n bytes the way a discarding copy would: EndOfStream when none were left,
    // UnexpectedEnd when only some were.
    ole2::IoCode skip(size_t n) {
        if (n == 0) return ole2::IoCode::Ok;
        if (remaining() == 0) return ole2::IoCode::EndOfStream;
        if (remaining() < n) {
            pos_ = body_.size();
            return ole2::IoCode::UnexpectedEnd;
        }
        pos_ += n;
        return ole2::IoCode::Ok;
    }

private:
    template <class T>
    ole2::IoCode fixed(T* v, size_t width) {
        if (remaining() >= width) {
            uint8_t raw[8] = {};
            std::memcpy(raw, body_.data() + pos_, width);
            pos_ += width;
            uint64_t bits = 0;
            for (size_t i = width; i-- > 0;) bits = (bits << 8) | raw[i];
            if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>) {
                std::memcpy(v, &bits, 8);
            } else {
                *v = static_cast<T>(bits);
            }
            return ole2::IoCode::Ok;
        }
        *v = T{};
        if (remaining() == 0) return ole2::IoCode::EndOfStream;
        pos_ = body_.size();
        return ole2::IoCode::UnexpectedEnd;
    }

    std::span<const uint8_t> body_;
    size_t pos_ = 0;
};

}  // namespace xls
