/*
 * Provides a scripted host backend that needs no Java. A test installs it in the HostBridge,
 * declares methods, sets answers and hooks, and later inspects the recorded calls. Each call is
 * logged first, then its hook runs, and only then is the answer chosen, so a hook can affect the
 * answer to its own call. Answers and hooks are keyed by method name alone and so are shared by
 * overloads and classes.
 */
#include <thread>

#include "engine/clock.h"
#include "engine/host_contract.h"
#include "engine/test_host.h"

namespace engine {

const char* const TestHost::kDefaultClass = kHostActivityClass;

std::string TestHost::Call::toString() const {
    std::string s = method + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + args[i].toString();
    return s + ")";
}

TestHost::TestHost(bool withContract) {
    if (!withContract) return;
    for (const HostMethodSpec& m : hostContractMethods()) addMethod(m.name, m.signature);
}

TestHost& TestHost::install(bool withContract) {
    // The bridge owns the object, so the returned reference is valid only until the backend is
    // replaced or reset.
    auto* h = new TestHost(withContract);
    HostBridge::getInstance().setBackend(std::unique_ptr<HostBackend>(h));
    return *h;
}

void TestHost::addMethod(const std::string& name, const std::string& signature, const std::string& className) {
    _methods.emplace(className, name, signature);
}

// Removes the name under every class and signature. The loop continues from erase's result,
// because the erased iterator is no longer valid.
void TestHost::removeMethod(const std::string& name) {
    for (auto it = _methods.begin(); it != _methods.end();) {
        if (std::get<1>(*it) == name)
            it = _methods.erase(it);
        else
            ++it;
    }
}

void TestHost::setAnswer(const std::string& method, HostArg answer) { _answers[method] = std::move(answer); }
// A stored null answer differs from a cleared one: it gives no value, while clearing brings back
// the default for the result kind.
void TestHost::setNullAnswer(const std::string& method) { _answers[method] = std::nullopt; }
void TestHost::clearAnswer(const std::string& method) { _answers.erase(method); }

void TestHost::onCall(const std::string& method, std::function<void(const Call&)> f) {
    if (f)
        _onCall[method] = std::move(f);
    else
        _onCall.erase(method);
}

void TestHost::fireCallback(std::function<void()> f) { HostBridge::postNativeCallback(std::move(f)); }

void TestHost::fireCallbackFromThread(std::function<void()> f) {
    std::thread t([g = std::move(f)]() mutable { HostBridge::postNativeCallback(std::move(g)); });
    // Waiting here guarantees that the callback has been posted on return, not that it has run.
    t.join();
}

std::vector<std::string> TestHost::callStrings() const {
    std::vector<std::string> out;
    out.reserve(_calls.size());
    for (const Call& c : _calls) out.push_back(c.toString());
    return out;
}

size_t TestHost::callCount(const std::string& method) const {
    size_t n = 0;
    for (const Call& c : _calls) n += c.method == method;
    return n;
}

bool TestHost::hasStaticMethod(const std::string& className, const std::string& methodName,
                               const std::string& signature) {
    return _methods.count(std::make_tuple(className, methodName, signature)) > 0;
}

HostValue TestHost::callStaticMethod(const MethodInfo& method, const std::vector<HostArg>& args) {
    _calls.push_back(Call{method.className, method.methodName, method.signature, args, Clock::now()});
    // Copies: the hook may change the script or the log.
    Call call = _calls.back();
    auto hook = _onCall.find(method.methodName);
    if (hook != _onCall.end()) {
        auto f = hook->second;
        f(call);
    }
    // Looked up after the hook, so that an answer set by the hook counts for this call.
    auto it = _answers.find(method.methodName);
    if (it != _answers.end()) return it->second;
    switch (method.result) {
        case HostType::Boolean: return HostArg(false);
        case HostType::Int: return HostArg(0);
        case HostType::Float: return HostArg(0.0f);
        case HostType::String: return HostArg(std::string());
        default: return std::nullopt;
    }
}

}  // namespace engine
