/*
 * Breaks text into lines that fit a width and gives the height they take. wrapText gets its
 * measure as a function, so it depends on no surface; wrappedHeight passes it the canvas's own.
 */
#include "printing/Canvas.h"

namespace torv {

std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        // Drops the '\r' of a CRLF line end, which would otherwise be measured and drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);

        // Words of the paragraph; a line runs from its first word's start to
        // its last word's end, so the blanks between words stay as written.
        std::size_t pos = 0;
        std::size_t lineBegin = std::string_view::npos;
        std::size_t lineEnd = 0;
        bool any = false;
        while (true) {
            while (pos < paragraph.size() && (paragraph[pos] == ' ' || paragraph[pos] == '\t')) ++pos;
            if (pos >= paragraph.size()) break;
            std::size_t wordEnd = pos;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ' && paragraph[wordEnd] != '\t') ++wordEnd;
            // A line's first word is taken unmeasured, so a word that is too wide still gets
            // placed.
            if (lineBegin == std::string_view::npos) {
                lineBegin = pos;
            } else if (measure(paragraph.substr(lineBegin, wordEnd - lineBegin)) > width) {
                // Ends at the previous word, dropping the blanks at the break. At one unit a
                // character and width 7, "aa bbb cc" gives "aa bbb" and "cc".
                lines.emplace_back(paragraph.substr(lineBegin, lineEnd - lineBegin));
                any = true;
                lineBegin = pos;
            }
            lineEnd = wordEnd;
            pos = wordEnd;
        }
        if (lineBegin != std::string_view::npos) {
            lines.emplace_back(paragraph.substr(lineBegin, lineEnd - lineBegin));
        } else if (!any) {
            // Blank paragraphs keep their line: "a\n\nb" gives three lines and an empty text one.
            lines.emplace_back();
        }
        if (last) break;
        start = end + 1;
    }
    return lines;
}

int wrappedHeight(Canvas& canvas, const Font& font, std::string_view text, int width) {
    const auto lines = wrapText(text, width, [&](std::string_view s) { return canvas.textWidth(font, s); });
    return static_cast<int>(lines.size()) * canvas.lineHeight(font);
}

}  // namespace torv
