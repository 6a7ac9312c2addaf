#pragma once
// What an uploaded document is and the text the model may read from it. Only plain text,
// Markdown and HTML are read; the others are stored without text.
#include <optional>
#include <string>
#include <string_view>

namespace orvex::uploads {

// "pdf", "docx", "doc", "html", "txt", "md" or "rtf" from the file name; none for other kinds.
std::optional<std::string> source_type_of(std::string_view filename);

// The client's file name as display text: no directories, no control characters, at most 200
// bytes; "upload" when nothing is left.
std::string display_name(std::string_view filename);

// HTML without its tags, scripts and styles, with common entities decoded.
std::string strip_html(std::string_view html);

// The readable text of a document, cut to a size the model can take; none for kinds not read.
std::optional<std::string> extract_text(const std::string& source_type, std::string_view data);

} // namespace orvex::uploads
