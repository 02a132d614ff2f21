// The got-item pop-up: a dark layer with a turning light, two bursts, the picture of what the child
// got and an optional rising "+%d"; a tap anywhere calls back and removes it. Built in code.
#pragma once
#include <functional>
#include <string>

#include "GUI/Form.h"

class BuySuccessForm : public Form {
public:
    using Callback = std::function<void(engine::Ref*)>;

    // A pop-up with its screen built, or null when it cannot be initialised. A number above 0 shows
    // "+%d" under the picture.
    static BuySuccessForm* create(const std::string& picture, engine::ui::TextureResType source, float scale,
                                  Callback callback, int number = 0);
    BuySuccessForm();
    ~BuySuccessForm() override;

    // Adds the pop-up to the running scene at draw order 10.
    void show();

    virtual int getNumber() const { return _number; }
    virtual void setNumber(int number) { _number = number; }

    engine::ui::Layout* getLayer() const { return _layer; }

private:
    void createUI();
    void onLayerTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int _number = 0;
    std::string _picture;
    engine::ui::TextureResType _source = engine::ui::TextureResType::LOCAL;
    float _scale = 1.0f;
    Callback _callback;
    engine::ui::Layout* _layer = nullptr;
    bool _tapped = false;
};
