/*
 * Classifies uploaded documents by file extension, turns client file names into display text, and
 * pulls readable text from plain text, Markdown or HTML, capped at 200 KiB. HTML loses its tags
 * and its script and style elements, then entities are decoded and runs of whitespace collapse to
 * single spaces. Both size caps cut on a UTF-8 character boundary by stepping back over
 * continuation bytes.
 */
#include "uploads/extract.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvex::uploads {
namespace {

// 200 * 1024 = 204800 bytes of extracted text.
constexpr std::size_t kMaxTextBytes = 200 * 1024;
constexpr std::size_t kMaxNameBytes = 200;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Skips a <script> or <style> element whose opening tag starts at i; the index after it.
std::size_t skip_raw_element(std::string_view low, std::size_t i) {
    for (std::string_view tag : {"script", "style"}) {
        // `low` is the lowercased copy, so "<SCRIPT" matches too; i is at '<', so the name is
        // compared from i + 1.
        if (low.compare(i + 1, tag.size(), tag) != 0) continue;
        const auto close = low.find("</" + std::string(tag), i);
        // An element with no closing tag swallows the rest of the document.
        if (close == std::string_view::npos) return low.size();
        const auto end = low.find('>', close);
        return end == std::string_view::npos ? low.size() : end + 1;
    }
    // npos tells strip_html that the tag is an ordinary one.
    return std::string_view::npos;
}

// One pass that replaces only the six listed entities; any other '&' is copied as a byte, and
// "&amp;lt;" becomes "&lt;", not "<".
std::string decode_entities(std::string_view s) {
    static const std::array<std::pair<std::string_view, std::string_view>, 6> entities{{
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&#39;", "'"},
        {"&nbsp;", " "},
    }};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& [from, to] : entities) {
                if (s.compare(i, from.size(), from) != 0) continue;
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += s[i++];
    }
    return out;
}

} // namespace

std::optional<std::string> source_type_of(std::string_view filename) {
    // The extension is whatever follows the last dot; a name without a dot has no kind.
    const auto dot = filename.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // Lowercased and folded, so "Report.HTM" yields "html" and "notes.markdown" yields "md".
    auto ext = lower(filename.substr(dot + 1));
    if (ext == "htm") ext = "html";
    if (ext == "markdown") ext = "md";
    for (const char* known : {"pdf", "docx", "doc", "html", "txt", "md", "rtf"})
        if (ext == known) return ext;
    return std::nullopt;
}

std::string display_name(std::string_view filename) {
    // Keeps only the last component after either separator, so "C:\docs\a.txt" becomes "a.txt".
    const auto slash = filename.find_last_of("/\\");
    if (slash != std::string_view::npos) filename.remove_prefix(slash + 1);
    std::string out;
    for (unsigned char c : filename)
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    if (out.size() > kMaxNameBytes) {
        auto cut = kMaxNameBytes;
        // out[cut] is the first byte cut off; while it is a continuation byte (10xxxxxx) the cut
        // moves back so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    // Leading dots and spaces go, so ".env" shows as "env" and a name of only dots becomes
    // "upload".
    while (!out.empty() && (out.front() == '.' || out.front() == ' '))
        out.erase(0, 1);
    return out.empty() ? "upload" : out;
}

std::string strip_html(std::string_view html) {
    const auto low = lower(html);
    std::string text;
    // Output is copied from the original bytes while tag names are matched in the lowercased copy;
    // both have the same length and offsets.
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            text += html[i++];
            continue;
        }
        if (auto after = skip_raw_element(low, i); after != std::string_view::npos) {
            i = after;
            continue;
        }
        const auto end = html.find('>', i);
        i = end == std::string_view::npos ? html.size() : end + 1;
        // Each tag becomes a space, so words on either side of "<br>" or "</p>" stay apart.
        text += ' ';
    }
    // Entities are decoded after tags are removed, so "&lt;b&gt;" survives as the literal text
    // "<b>".
    auto decoded = decode_entities(text);
    std::string squeezed;
    for (char c : decoded) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // Leading whitespace and repeats are dropped and tabs and line breaks become spaces: "a
        // \n\t b" becomes "a b".
        if (blank && (squeezed.empty() || squeezed.back() == ' ')) continue;
        squeezed += blank ? ' ' : c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return squeezed;
}

std::optional<std::string> extract_text(const std::string& source_type, std::string_view data) {
    std::string text;
    // txt and md pass through as is; pdf, docx, doc and rtf give none, so their uploads are stored
    // without text.
    if (source_type == "txt" || source_type == "md") {
        text = std::string(data);
    } else if (source_type == "html") {
        text = strip_html(data);
    } else {
        return std::nullopt;
    }
    if (text.size() > kMaxTextBytes) {
        auto cut = kMaxTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

} // namespace orvex::uploads
