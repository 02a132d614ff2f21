// One lazily created, never destroyed instance of T, derived from Base (engine::Ref or kiv::SingletonBase).
#pragma once

namespace kiv {

class SingletonBase {
public:
    virtual ~SingletonBase() {}
};

template <class T, class Base>
class Singleton : public Base {
public:
    static T* getInstance() {
        if (!sm_pInst) sm_pInst = new T();
        return sm_pInst;
    }

protected:
    Singleton() = default;

private:
    static inline T* sm_pInst = nullptr;
};

}  // namespace kiv
