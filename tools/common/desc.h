// Helpers shared by the asset tools: description lines, numbers, paths, output files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolcommon {

// One whitespace-separated word of a description line. Double quotes group spaces into a word and are
// removed; inside them \" \\ and \n are escapes.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

// A word "key=value": true with both parts when there is an '=' after at least one character.
bool splitOption(const std::string& word, std::string& key, std::string& value);

// Whole-text parsing; false on trailing garbage, empty text or overflow.
bool parseInt(const std::string& text, long long& out);
bool parseDecimal(const std::string& text, double& out);

// A relative path inside the output folder ending in ext (".png"): no leading '/', no "..", no '\'.
bool validOutputPath(const std::string& path, const std::string& ext, std::string& error);

// "file:line: message"
std::string lineError(const std::string& file, int line, const std::string& message);

// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string& path, std::string& out);

// Writes bytes to path (creating folders) unless the file already holds exactly these bytes.
// Sets changed when the file was written. False with error on failure.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, bool& changed,
                    std::string& error);

// 32-bit FNV-1a of a text: stable seeds and stream serials derived from file names.
uint32_t hashText(const std::string& text);

}  // namespace toolcommon
