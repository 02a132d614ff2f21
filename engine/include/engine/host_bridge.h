// The bridge to the host: static methods of the host's class, found by class, name and JNI signature
// and called with plain values, and native callbacks from the host delivered on the game thread.
//
// The host installs a HostBackend; with none installed every method is missing. A missing method is
// reported once in the log; calling it does nothing and a query answers false, 0 or the empty text.
// Calls are made on the game thread; postNativeCallback may be called from any thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Kinds of values a host method takes or gives: JNI "V", "I", "Z", "F" and "Ljava/lang/String;".
enum class HostType { Void, Int, Boolean, Float, String };
const char* hostTypeName(HostType t);

// One argument or answer: an int, a bool, a float or a text.
class HostArg {
public:
    HostArg(int v) : _v(v) {}
    HostArg(bool v) : _v(v) {}
    HostArg(float v) : _v(v) {}
    HostArg(double v) : _v((float)v) {}
    HostArg(const char* v) : _v(std::string(v ? v : "")) {}
    HostArg(std::string v) : _v(std::move(v)) {}

    HostType type() const;
    int asInt() const { return std::get<int>(_v); }
    bool asBool() const { return std::get<bool>(_v); }
    float asFloat() const { return std::get<float>(_v); }
    const std::string& asString() const { return std::get<std::string>(_v); }
    // 1, true, 0.5, "text" (quoted).
    std::string toString() const;
    bool operator==(const HostArg& o) const { return _v == o._v; }

private:
    std::variant<int, bool, float, std::string> _v;
};

// What a host method gives back: nothing (a void method, or a null string), or one value.
using HostValue = std::optional<HostArg>;

struct MethodInfo {
    std::string className;
    std::string methodName;
    std::string signature;
    std::vector<HostType> params;
    HostType result = HostType::Void;
    bool found = false;
    // What the backend keeps of a found method (the JNI backend: its method id).
    const void* handle = nullptr;
};

// Parses a JNI method signature made of the kinds above, e.g. "(IILjava/lang/String;)Z".
bool parseHostSignature(const std::string& signature, std::vector<HostType>& params, HostType& result);

// What a host provides.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual bool hasStaticMethod(const std::string& className, const std::string& methodName,
                                 const std::string& signature) = 0;
    // Looks the method of `info` (class, name, signature) up; may keep a handle in `info`.
    virtual bool findStaticMethod(MethodInfo& info) {
        return hasStaticMethod(info.className, info.methodName, info.signature);
    }
    // Called only for a method the backend has, with arguments that match its signature.
    virtual HostValue callStaticMethod(const MethodInfo& method, const std::vector<HostArg>& args) = 0;
};

class HostBridge {
public:
    static HostBridge& getInstance();

    // Installs the host's backend (null removes it).
    void setBackend(std::unique_ptr<HostBackend> backend);
    HostBackend* getBackend() const { return _backend.get(); }

    // Fills `info` and tells whether the host has the method; asks the host every time.
    bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                             const char* signature);

    template <class... A>
    void callStaticVoidMethod(const MethodInfo& info, const A&... args) {
        call(info, HostType::Void, {HostArg(args)...});
    }
    // A non-zero int answer counts as true.
    template <class... A>
    bool callStaticBooleanMethod(const MethodInfo& info, const A&... args) {
        return toBool(info, call(info, HostType::Boolean, {HostArg(args)...}));
    }
    template <class... A>
    int callStaticIntMethod(const MethodInfo& info, const A&... args) {
        return toInt(info, call(info, HostType::Int, {HostArg(args)...}));
    }
    // A null answer gives the empty text.
    template <class... A>
    std::string callStaticStringMethod(const MethodInfo& info, const A&... args) {
        return toString(info, call(info, HostType::String, {HostArg(args)...}));
    }

    // Queues f to run on the game thread at the start of the next frame. Safe from any thread.
    static void postNativeCallback(std::function<void()> f);

    // No backend, nothing reported yet (tests).
    void reset();

private:
    HostBridge() = default;
    HostValue call(const MethodInfo& info, HostType expected, const std::vector<HostArg>& args);
    bool toBool(const MethodInfo& info, const HostValue& v);
    int toInt(const MethodInfo& info, const HostValue& v);
    std::string toString(const MethodInfo& info, const HostValue& v);
    void reportOnce(const std::string& key, const std::string& line);
    std::unique_ptr<HostBackend> _backend;
    std::set<std::string> _reported;
};

}  // namespace engine
