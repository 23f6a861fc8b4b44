// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds ID3v2, APE and ID3v1 tags byte by byte for the tag reader's tests.
namespace track_tag_builder {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes syncsafe(uint32_t value) {
    return {uint8_t(value >> 21 & 0x7F), uint8_t(value >> 14 & 0x7F), uint8_t(value >> 7 & 0x7F),
            uint8_t(value & 0x7F)};
}

inline Bytes bigEndian(uint32_t value, int count) {
    Bytes out;
    for (int i = count - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
    return out;
}

inline Bytes littleEndian(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Every 0xFF gets a 0x00 after it, which a reader must drop.
inline Bytes unsynchronised(const Bytes& data) {
    Bytes out;
    for (uint8_t byte : data) {
        out.push_back(byte);
        if (byte == 0xFF) out.push_back(0x00);
    }
    return out;
}

// UTF-16 code units in the given byte order, with its mark when asked.
inline Bytes utf16(const std::u16string& text, bool bigEndianOrder, bool mark) {
    Bytes out;
    auto put = [&](char16_t unit) {
        if (bigEndianOrder) out = out + Bytes{uint8_t(unit >> 8), uint8_t(unit)};
        else out = out + Bytes{uint8_t(unit), uint8_t(unit >> 8)};
    };
    if (mark) put(0xFEFF);
    for (char16_t unit : text) put(unit);
    return out;
}

// A frame of the given version; the size counts data as given (flags' extra bytes
// included). sizeOverride replaces the size written.
inline Bytes frame(int version, const std::string& id, const Bytes& data, uint16_t flags = 0,
                   int64_t sizeOverride = -1) {
    auto size = uint32_t(sizeOverride >= 0 ? sizeOverride : int64_t(data.size()));
    if (version == 2) return bytes(id) + bigEndian(size, 3) + data;
    Bytes sizeBytes = version == 4 ? syncsafe(size) : bigEndian(size, 4);
    return bytes(id) + sizeBytes + bigEndian(flags, 2) + data;
}

// A text frame: encoding byte, then the text's bytes.
inline Bytes textFrame(int version, const std::string& id, uint8_t encoding, const Bytes& text,
                       uint16_t flags = 0) {
    return frame(version, id, Bytes{encoding} + text, flags);
}

// Header and body; the size is the body's unless sizeOverride says otherwise.
inline Bytes id3v2(int version, uint8_t flags, const Bytes& body, int64_t sizeOverride = -1) {
    auto size = uint32_t(sizeOverride >= 0 ? sizeOverride : int64_t(body.size()));
    return bytes("ID3") + Bytes{uint8_t(version), 0, flags} + syncsafe(size) + body;
}

// A 2.4 tag with its footer.
inline Bytes id3v24WithFooter(const Bytes& body) {
    Bytes tail = syncsafe(uint32_t(body.size()));
    return id3v2(4, 0x10, body) + bytes("3DI") + Bytes{4, 0, 0x10} + tail;
}

struct ApeItem {
    std::string key;
    Bytes value;
    uint32_t flags = 0;
};

inline Bytes apeItems(const std::vector<ApeItem>& items) {
    Bytes out;
    for (const ApeItem& item : items)
        out = out + littleEndian(uint32_t(item.value.size())) + littleEndian(item.flags) +
              bytes(item.key) + Bytes{0} + item.value;
    return out;
}

// sizeOverride replaces the size the footer (and header) give.
inline Bytes ape(const std::vector<ApeItem>& items, bool withHeader, int64_t sizeOverride = -1) {
    Bytes body = apeItems(items);
    auto size = uint32_t(sizeOverride >= 0 ? sizeOverride : int64_t(body.size() + 32));
    uint32_t flags = withHeader ? 0x80000000u : 0;
    auto part = [&](bool isHeader) {
        return bytes("APETAGEX") + littleEndian(2000) + littleEndian(size) +
               littleEndian(uint32_t(items.size())) + littleEndian(flags | (isHeader ? 0x20000000u : 0)) +
               Bytes(8, 0);
    };
    return (withHeader ? part(true) : Bytes{}) + body + part(false);
}

// A field padded with zeros to its width.
inline Bytes padded(const std::string& text, size_t width) {
    Bytes out = bytes(text.substr(0, width));
    out.resize(width, 0);
    return out;
}

// ID3v1, or 1.1 when track is not 0.
inline Bytes id3v1(const std::string& title, const std::string& artist, const std::string& album,
                   const std::string& year, const std::string& comment, uint8_t track = 0) {
    Bytes tag = bytes("TAG") + padded(title, 30) + padded(artist, 30) + padded(album, 30) +
                padded(year, 4) + padded(comment, 30) + Bytes{12};
    if (track != 0) {
        tag[125] = 0;
        tag[126] = track;
    }
    return tag;
}

// Stands for the audio between the tags: nothing a tag reader would take for a tag.
inline Bytes audio() { return Bytes(300, 0x55); }

}  // namespace track_tag_builder
