// Helpers shared by the asset tools: description lines, numbers, paths, output files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace toolcommon {

// One whitespace-separated word of a description line. Double quotes group spaces into a word and are
// removed; inside them \" \\ and \n are escapes.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

// A word "key=value": true with both parts when there is an '=' after at least one character.
bool splitOption(const std::string& word, std::string& key, std::string& value);

// Goes through a description text line by line (numbered from 1): words(lineNo, words) for each line with
// words, error(lineNo, message) for a line that does not split into words. Blank lines and lines whose
// first non-blank character is '#' are passed over.
void forEachLine(const std::string& text, const std::function<void(int, const std::vector<std::string>&)>& words,
                 const std::function<void(int, const std::string&)>& error);

// True when word is one of the space-separated words of list.
bool hasWord(const std::string& list, const std::string& word);

// An option key of a line: allowed (one of the words of allowed, else "<owner> takes no option ...")
// and not given before on the line (seen collects the keys). owner names what takes them: "shape 'rect'".
bool acceptOption(const std::string& owner, const std::string& allowed, const std::string& key,
                  std::set<std::string>& seen, std::string& error);

// The value of option key as a whole number from lo to hi, else an error naming the range.
bool wholeOption(const std::string& key, const std::string& value, long long lo, long long hi, long long& out,
                 std::string& error);
// The value of option key as a plain decimal from lo to hi; range is how the error names it ("0 to 1").
bool decimalOption(const std::string& key, const std::string& value, double lo, double hi, const std::string& range,
                   double& out, std::string& error);

// Records that file:line writes path; false with error when an earlier line (owners) already does.
bool claimOutput(std::map<std::string, std::string>& owners, const std::string& path, const std::string& file,
                 int line, std::string& error);

// Whole-text parsing; false on trailing garbage, empty text or overflow.
bool parseInt(const std::string& text, long long& out);
bool parseDecimal(const std::string& text, double& out);

// A relative path inside the output folder ending in ext (".png"): no leading '/', no "..", no '\'.
bool validOutputPath(const std::string& path, const std::string& ext, std::string& error);

// "file:line: message"
std::string lineError(const std::string& file, int line, const std::string& message);

// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string& path, std::string& out);

// True when the file at path holds exactly these bytes.
bool fileHolds(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes bytes to path (creating folders) unless the file already holds exactly these bytes.
// Sets changed when the file was written. False with error on failure.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, bool& changed,
                    std::string& error);

// sin of a fraction of a full turn by series: only + - * /, so every machine gives the same bits.
double sinTurns(double turns);

// 32-bit FNV-1a of a text: stable seeds and stream serials derived from file names.
uint32_t hashText(const std::string& text);

}  // namespace toolcommon
