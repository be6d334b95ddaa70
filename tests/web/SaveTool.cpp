// The browser tests' window on the save file, through the desktop build's own codec (so that what the
// browser wrote is checked to be the desktop format byte for byte):
//   rs_web_save_tool encode CASH LEVEL_INDEX C0 … C8   the save bytes, base64, on standard output
//   rs_web_save_tool decode BASE64                     the record as JSON, or exit 1 with the error

#include "progress/SaveCodec.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// A character's position is its 6-bit value. Both directions index this one string, so its order
// must not change.
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four characters, with '=' where the input ran
// out. The single byte 77 becomes n = 0x4D0000, whose top two groups are 19 and 16, giving "TQ==".
// Empty input gives an empty string.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Appends to `bytes`, which may already hold part of the result when it returns false. Reading
// stops at the first '='; any other character outside the alphabet, a line break included, is
// refused.
bool FromBase64(const std::string& text, std::vector<std::uint8_t>& bytes) {
    uint32_t n = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        const auto at = kAlphabet.find(c);
        if (at == std::string::npos) {
            return false;
        }
        // Old bits may run off the top of `n`, since only the lowest `bits` bits still count. For
        // "TQ==", 19 * 64 + 16 = 1232 holds 12 bits; shifted right by 4 it yields 77, and the 4
        // left over are dropped.
        n = (n << 6) | static_cast<uint32_t>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((n >> bits) & 0xFF));
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Twelve arguments are the command, the cash, the level index and nine grid cells, so the last
    // cell is args[11].
    if (args.size() == 12 && args[0] == "encode") {
        rs::SaveData data;
        data.cash = std::stoi(args[1]);
        data.lastLevelIndex = std::stoi(args[2]);
        // The one LEVEL_INDEX sets both level fields. `membersBought` is not set here and keeps
        // its default.
        data.actualLevelNumber = data.lastLevelIndex;
        for (size_t i = 0; i < rs::SaveData::kGridCells; ++i) {
            data.gridObjs[i] = std::stoi(args[3 + i]);
        }
        std::cout << Base64(rs::SaveCodec::Encode(data)) << '\n';
        return 0;
    }
    if (args.size() == 2 && args[0] == "decode") {
        std::vector<std::uint8_t> bytes;
        if (!FromBase64(args[1], bytes)) {
            std::cerr << "rs_web_save_tool: not base64\n";
            return 1;
        }
        const auto decoded = rs::SaveCodec::Decode(bytes);
        // Errors go to standard error, so standard output carries either the whole JSON record or
        // nothing.
        if (!decoded.ok()) {
            std::cerr << "rs_web_save_tool: " << decoded.error << '\n';
            return 1;
        }
        const rs::SaveData& d = decoded.data;
        std::cout << "{\"cash\":" << d.cash << ",\"actualLevelNumber\":" << d.actualLevelNumber
                  << ",\"lastLevelIndex\":" << d.lastLevelIndex << ",\"membersBought\":" << d.membersBought
                  << ",\"grid\":[";
        for (size_t i = 0; i < rs::SaveData::kGridCells; ++i) {
            std::cout << (i ? "," : "") << d.gridObjs[i];
        }
        std::cout << "]}\n";
        return 0;
    }
    // An unknown command or a wrong number of arguments ends here with 2, apart from the 1 that
    // decode returns for bad data.
    std::cerr << "usage: rs_web_save_tool encode CASH LEVEL_INDEX C0..C8 | decode BASE64\n";
    return 2;
}
