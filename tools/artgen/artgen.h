// Picture generator: reads description lines, renders shapes with labels and SVG drawings, writes PNG
// files and packed sheets with their JSON atlas. Shapes are integer arithmetic or plain IEEE operations and
// drawings go through librsvg and cairo, so the same description gives the same bytes on every run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tool_main.h"

namespace artgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// RGBA pixels with straight (not premultiplied) alpha, rows top to bottom.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Image() = default;
    Image(int width, int height);
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
};

enum class Shape {
    Rect, RoundRect, Circle, Ellipse, Ring, Star, Arrow, Hand, Blotch, Button, Frame, Gradient, Checker,
    Transparent, Svg
};
enum class Dir { Right, Left, Up, Down };

// One picture line. Values left at -1 take the shape's default when rendered.
struct PictureDef {
    std::string name;  // output path, or the frame name inside a sheet
    std::string file;  // description file and line, for messages
    int line = 0;
    int w = 0, h = 0;
    Shape shape = Shape::Rect;
    bool hasFill = false;
    Rgba fill;
    bool hasBorder = false;
    Rgba border;
    int borderWidth = -1;
    std::string label;
    bool hasLabelColor = false;
    Rgba labelColor;
    int radius = -1;    // roundrect, button, frame
    int points = 5;     // star
    double inner = 0.45;  // star: inner radius over outer radius
    Dir dir = Dir::Right;  // arrow (default right), hand (default up)
    bool hasDir = false;
    double cover = 0.6;  // blotch: share of covered pixels
    int seed = 1;        // blotch
    int thick = -1;      // ring thickness
    bool hasSecond = false;
    Rgba second;  // gradient bottom colour, checker second colour, hand cuff
    int cell = 8;  // checker cell size
    // svg: the drawing, fitted into the box (less pad) keeping its aspect, centred
    std::string src;      // path as written on the line
    std::string svgData;  // the file's bytes, read while parsing
    bool hasTint = false;
    Rgba tint;            // multiplies every colour channel and alpha
    int rotate = 0;       // degrees clockwise about the centre
    bool flipX = false, flipY = false;
    bool hasShadow = false;
    Rgba shadow;          // the drawing's silhouette, offset down and right, under it
    bool hasCrop = false;
    double crop[4] = {0, 0, 0, 0};  // x, y, w, h of the part drawn, in the drawing's own units
    int pad = 0;          // pixels kept free around the drawing
    bool fitContent = false;  // fit the painted part, not the drawing's whole box
};

struct SheetDef {
    std::string atlas;    // output path of the JSON atlas (".plist")
    std::string texture;  // texture file name relative to the atlas's folder
    std::string file;
    int line = 0;
    int width = 0;  // 0: chosen from the frames
    int pad = 2;
    std::vector<PictureDef> frames;
};

struct Description {
    std::vector<PictureDef> pictures;
    std::vector<SheetDef> sheets;
    std::map<std::string, std::string> owners;  // output path -> "file:line" that writes it
};

// Parses one description text and appends its pictures and sheets to out (several files can go into one
// description). Every bad line adds "file:line: message" to errors; returns true when none was added.
bool parseDescription(const std::string& text, const std::string& fileName, Description& out,
                      std::vector<std::string>& errors);

Image render(const PictureDef& def);

// Checks that an SVG text can be drawn: false with a reason when the renderer refuses it.
bool svgReadable(const std::string& data, std::string& error);
// Draws def's SVG over img (the picture's size, holding its plate if it has one).
void drawSvg(Image& img, const PictureDef& def);
// Source over destination, straight alpha.
Rgba overPixel(Rgba dst, Rgba src);

struct Frame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

// Shelf packing: frames sorted by height, then width, then name; pad pixels between neighbours.
// Frames come back in the sheet's line order.
void packSheet(const SheetDef& sheet, std::vector<Frame>& frames, int& sheetW, int& sheetH);
Image renderSheet(const SheetDef& sheet, std::vector<Frame>& frames);
std::string atlasJson(const std::string& texture, const std::vector<Frame>& frames);
// Output path of a sheet's PNG: the texture name in the atlas's folder.
std::string sheetTexturePath(const SheetDef& sheet);

// PNG with fixed compression settings and no ancillary chunks.
bool encodePng(const Image& image, std::vector<uint8_t>& out, std::string& error);
bool decodePng(const std::vector<uint8_t>& bytes, Image& out, std::string& error);

using Output = toolcommon::OutputFile;
// Every file of the description: pictures in line order, then each sheet's PNG and atlas.
bool buildOutputs(const Description& desc, std::vector<Output>& outputs, std::string& error);

}  // namespace artgen
