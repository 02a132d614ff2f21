// A host for tests and headless runs: knows the methods of the host contract (or those it is given),
// records every call, answers queries from a script and fires native callbacks into the library.
// Calls arrive on the game thread; the fire helpers may be used from any thread.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/host_bridge.h"

namespace engine {

class TestHost : public HostBackend {
public:
    struct Call {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<HostArg> args;
        double time = 0;  // Clock::now() at the call
        // "showOptAD(1,2,3,4)", "sendEmail(\"hi\")".
        std::string toString() const;
    };

    // With `withContract`, every method of the host contract on kHostActivityClass.
    explicit TestHost(bool withContract = true);
    // Installs a new TestHost in the HostBridge and returns it.
    static TestHost& install(bool withContract = true);

    // --- which methods exist ---
    void addMethod(const std::string& name, const std::string& signature,
                   const std::string& className = kDefaultClass);
    // Removes every signature of the method name, on every class.
    void removeMethod(const std::string& name);

    // --- scripted answers (by method name); unscripted queries answer false, 0 or "" ---
    void setAnswer(const std::string& method, HostArg answer);
    // The method answers null (a string method's null).
    void setNullAnswer(const std::string& method);
    void clearAnswer(const std::string& method);
    // Runs after a call of the method is recorded (e.g. to fire a callback as a real host would).
    void onCall(const std::string& method, std::function<void(const Call&)> f);

    // --- callbacks into the library, through HostBridge::postNativeCallback ---
    void fireCallback(std::function<void()> f);
    // From a new thread; returns once it has posted.
    void fireCallbackFromThread(std::function<void()> f);

    // --- the call log ---
    const std::vector<Call>& calls() const { return _calls; }
    std::vector<std::string> callStrings() const;
    size_t callCount(const std::string& method) const;
    bool wasCalled(const std::string& method) const { return callCount(method) > 0; }
    void clearCalls() { _calls.clear(); }

    // HostBackend
    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) override;
    HostValue callStaticMethod(const MethodInfo& method, const std::vector<HostArg>& args) override;

    static const char* const kDefaultClass;

private:
    std::set<std::tuple<std::string, std::string, std::string>> _methods;
    std::map<std::string, HostValue> _answers;
    std::map<std::string, std::function<void(const Call&)>> _onCall;
    std::vector<Call> _calls;
};

}  // namespace engine
