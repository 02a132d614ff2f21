// What the toilet's three sub-rooms (wash-basin, toilet bowl, bathtub) share: registration as the
// game scene's current sub-window, the running-water tap of a first step, the six water spots
// poured and wiped, and the rag that also rubs a dust layer away.
#pragma once
#include <string>
#include <vector>

#include "GUI/room/DirtLayer.h"
#include "GUI/room/RoomForm.h"

class ToiletSubRoomForm : public RoomForm {
public:
    static constexpr int kSoundWaterOff = 800;
    static constexpr int kSoundDrain = 804;
    static constexpr int kWaterSpotCount = 6;
    static constexpr int kWaterSpotStart = 3;
    static constexpr float kEraserRadius = 50.0f;
    static constexpr double kDustThreshold = 0.05;

    explicit ToiletSubRoomForm(WINDOW_ID id);

    // The remaining dust share below the threshold (a room without a dust layer counts as clean).
    bool checkCleanDirty() const;
    const DirtLayer& getDirt() const { return _dirt; }
    engine::RenderTexture* getDirtLayer() const { return _dirt.getLayer(); }
    engine::DrawNode* getEraser() const { return _dirt.getEraser(); }

protected:
    // "Img_Dirty_Water_1" to "_6" under "Panel_Water", in order (missing ones logged and left out).
    std::vector<engine::ui::Widget*> waterSpots() const;
    // A first step's running water: `loopSound` plays remembered and looped, and a tap on `openName`
    // (under Panel_Game) stops every sound, plays the water-off sound and shows `closeName`.
    void prepareRunningTap(const std::string& openName, const std::string& closeName, int loopSound);
    // The watering can (item 11) over the six water spots, which appear with each pouring.
    void prepareWateringStep();
    // The rag (item 1) over the six water spots at full opacity: every move erases the dust under the
    // rag's dot, and only a release that finds the spots wiped and the dust gone ends the step.
    void prepareRagDustStep();
    void onRagDustRelease(ItemWidget* rag);
    // The standing water (under Panel_Game), tapped to let it out: it fades (its drawing) or shrinks
    // (its picture) in 0.5 s, and the next step follows 1 s after the tap.
    enum class DrainLook { FadeDrawing, ShrinkPicture };
    ItemWidget* prepareDrain(const std::string& waterName, DrainLook look);

    DirtLayer _dirt;
};
