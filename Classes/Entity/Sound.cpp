/*
 * Copies one sound row into plain fields and joins its file path on request.
 */
#include "Entity/Sound.h"

#include "Entity/RecordReader.h"

Sound::Sound(const JsonValue& row) {
    RecordReader r(row, "Sound");
    SoundID = r.readInt("SoundID");
    r.setRowId(SoundID);
    SoundKey = r.readText("SoundKey");
    SoundName = r.readText("SoundName");
    SceneID = r.readInt("SceneID");
    IsLoop = r.readInt("IsLoop");
    IsMusic = r.readFlag("IsMusic");
    IosFile = r.readText("IosFile");
    AndroidFile = r.readText("AndroidFile");
    MusicFile = r.readText("MusicFile");
}

std::string Sound::soundFile() const {
    // MusicFile is read with readText, which keeps the word "null", so it is tested here.
    if (MusicFile.empty() || MusicFile == "null") return {};
    // No separator is added: "a/" and "b" give "a/b.ogg".
    return AndroidFile + MusicFile + ".ogg";
}
