// Build step: turns a directory of console files into a C++ table (Brotli + perfect hash),
// and text files into string constants.
//   bundle_gen table   OUT.cpp FUNCTION DIR [INJECTED_SCRIPT.js ...]
//   bundle_gen scripts OUT.h   NAMESPACE FILE.js ...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <sodium.h>

#include "bundle/perfect_hash.h"

namespace fs = std::filesystem;

namespace {

struct Hash {
    bool script;
    std::string value;
};

struct File {
    std::string key;
    std::string compressed;
    std::vector<Hash> hashes;
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_if_changed(const fs::path& p, const std::string& text) {
    if (fs::exists(p) && read_file(p) == text) return;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string brotli(const std::string& in) {
    std::string out(BrotliEncoderMaxCompressedSize(in.size()) + 16, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(),
                               reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

std::string csp_sha256(std::string_view text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(b64) + "'";
}

std::string lower(std::string s) {
    std::ranges::transform(s, s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Inline <script> (without src) and <style> elements without a nonce: the browser checks them
// against hashes, so the page's own list carries theirs.
std::vector<Hash> inline_hashes(const std::string& html) {
    std::vector<Hash> out;
    const std::string low = lower(html);
    for (const auto& [tag, script] :
         {std::pair<std::string, bool>{"script", true}, {"style", false}}) {
        std::size_t at = 0;
        while ((at = low.find("<" + tag, at)) != std::string::npos) {
            const auto open_end = low.find('>', at);
            if (open_end == std::string::npos) break;
            const std::string attrs = low.substr(at, open_end - at);
            const auto close = low.find("</" + tag, open_end);
            if (close == std::string::npos) break;
            const bool skip = attrs.find("nonce=") != std::string::npos ||
                              (script && attrs.find("src=") != std::string::npos);
            if (!skip)
                out.push_back({script, csp_sha256(std::string_view(html).substr(
                                           open_end + 1, close - open_end - 1))});
            at = close;
        }
    }
    return out;
}

// Bytes as a C++ string literal, split into lines; octal escapes are always three digits.
std::string literal(std::string_view bytes) {
    std::string out = "\"";
    std::size_t line = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += ch;
            ++line;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
            line += 4;
        }
        if (line >= 120) {
            out += "\"\n\"";
            line = 0;
        }
    }
    return out + "\"";
}

// Hash and displace: buckets, largest first, each get the first seed that sends all their keys
// to free slots of a table exactly as large as the key set.
std::vector<std::uint32_t> place(std::vector<File>& files) {
    const std::size_t n = files.size();
    const std::size_t buckets = std::max<std::size_t>(1, (n + 1) / 2);
    std::vector<std::vector<std::size_t>> members(buckets);
    for (std::size_t i = 0; i < n; ++i)
        members[orvex::bundle::key_hash(files[i].key, 0) % buckets].push_back(i);
    std::vector<std::size_t> order(buckets);
    for (std::size_t i = 0; i < buckets; ++i)
        order[i] = i;
    std::ranges::stable_sort(order,
                             [&](auto a, auto b) { return members[a].size() > members[b].size(); });
    std::vector<std::uint32_t> seeds(buckets, 0);
    std::vector<long> slot_of(n, -1);
    std::vector<bool> used(n, false);
    for (const auto b : order) {
        if (members[b].empty()) continue;
        for (std::uint32_t seed = 1;; ++seed) {
            if (seed == 0) throw std::runtime_error("no perfect hash found");
            std::vector<std::size_t> slots;
            bool ok = true;
            for (const auto i : members[b]) {
                const auto s = orvex::bundle::key_hash(files[i].key, seed) % n;
                if (used[s] || std::ranges::find(slots, s) != slots.end()) {
                    ok = false;
                    break;
                }
                slots.push_back(s);
            }
            if (!ok) continue;
            for (std::size_t k = 0; k < slots.size(); ++k) {
                used[slots[k]] = true;
                slot_of[members[b][k]] = static_cast<long>(slots[k]);
            }
            seeds[b] = seed;
            break;
        }
    }
    std::vector<File> placed(n);
    for (std::size_t i = 0; i < n; ++i)
        placed[static_cast<std::size_t>(slot_of[i])] = std::move(files[i]);
    files = std::move(placed);
    return seeds;
}

std::vector<File> collect(const fs::path& dir) {
    std::vector<File> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string key = "/" + fs::relative(e.path(), dir).generic_string();
        const std::string bytes = read_file(e.path());
        File f{key, brotli(bytes), {}};
        if (key.ends_with(".html")) f.hashes = inline_hashes(bytes);
        files.push_back(std::move(f));
    }
    std::ranges::sort(files, {}, &File::key);
    return files;
}

std::string emit_table(std::vector<File> files, const std::string& function,
                       const std::vector<std::string>& scripts) {
    const auto seeds = place(files);
    std::ostringstream o;
    o << "// Generated by bundle_gen; do not edit.\n#include \"bundle/table.h\"\n\nnamespace {\n"
      << "using orvex::bundle::CspHash;\nusing orvex::bundle::Entry;\n\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        o << "constexpr char data" << i << "[] =\n" << literal(files[i].compressed) << ";\n";
        if (files[i].hashes.empty()) continue;
        o << "constexpr CspHash hashes" << i << "[] = {\n";
        for (const auto& h : files[i].hashes)
            o << "    {" << (h.script ? "true" : "false") << ", \"" << h.value << "\"},\n";
        o << "};\n";
    }
    o << "\nconstexpr Entry entries[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        o << "    {" << literal(files[i].key) << ", {data" << i << ", sizeof data" << i << " - 1}, "
          << (files[i].hashes.empty() ? std::string("{}") : "hashes" + std::to_string(i)) << "},\n";
    o << "};\n\nconstexpr std::uint32_t displacements[] = {";
    for (const auto s : seeds)
        o << s << "u, ";
    o << "};\n\nconstexpr std::string_view script_hashes[] = {\n";
    for (const auto& s : scripts)
        o << "    \"" << s << "\",\n";
    if (scripts.empty()) o << "    \"\",\n";
    o << "};\n} // namespace\n\nnamespace orvex::bundle {\nconst Table& " << function << "() {\n"
      << "    static constexpr Table table{entries, displacements, std::span(script_hashes, "
      << scripts.size() << ")};\n"
      << "    return table;\n}\n} // namespace orvex::bundle\n";
    return o.str();
}

std::string emit_scripts(const std::string& ns, const std::vector<fs::path>& files) {
    std::ostringstream o;
    o << "// Generated by bundle_gen; do not edit.\n#pragma once\n#include "
         "<string_view>\n\nnamespace "
      << ns << " {\n";
    for (const auto& f : files) {
        std::string name = f.stem().string();
        std::ranges::replace(name, '-', '_');
        const std::string bytes = read_file(f);
        o << "inline constexpr std::string_view " << name << "{\n"
          << literal(bytes) << ",\n"
          << bytes.size() << "};\n";
    }
    o << "} // namespace " << ns << "\n";
    return o.str();
}

int run(const std::vector<std::string>& args) {
    if (args.size() >= 4 && args[0] == "table") {
        if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
        std::vector<File> files = collect(args[3]);
        std::vector<std::string> scripts;
        for (std::size_t i = 4; i < args.size(); ++i)
            scripts.push_back(csp_sha256(read_file(args[i])));
        write_if_changed(args[1], emit_table(std::move(files), args[2], scripts));
        return 0;
    }
    if (args.size() >= 3 && args[0] == "scripts") {
        write_if_changed(args[1], emit_scripts(args[2], {args.begin() + 3, args.end()}));
        return 0;
    }
    std::cerr << "usage: bundle_gen table OUT.cpp FUNCTION DIR [SCRIPT...] | scripts OUT.h "
                 "NAMESPACE FILE...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        std::cerr << "bundle_gen: " << e.what() << "\n";
        return 1;
    }
}
