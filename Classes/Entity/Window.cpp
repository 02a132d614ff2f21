/*
 * Copies one window row into plain fields through a RecordReader. Its texts are read with
 * readTextNullEmpty, so a cell holding the word "null" ends up the same as a missing one.
 */
#include "Entity/Window.h"

#include "Entity/RecordReader.h"

Window::Window(const JsonValue& row) {
    RecordReader r(row, "Window");
    WindowID = r.readInt("WindowID");
    r.setRowId(WindowID);
    Name = r.readTextNullEmpty("Name");
    Key = r.readTextNullEmpty("Key");
    Json = r.readTextNullEmpty("Json");
    Atlas = r.readTextNullEmpty("Atlas");
    BadStatusAnimation = r.readTextNullEmpty("BadStatusAnimation");
    FixedStatusAnimation = r.readTextNullEmpty("FixedStatusAnimation");
    ClickAnimation = r.readTextNullEmpty("ClickAnimation");
}

Window::~Window() = default;
