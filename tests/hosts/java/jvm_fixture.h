// One Java VM per test program, made with the program's host jar on its class path and
// libdusterkin.so's folder as its library path; and a fixture with HostActivity as the host.
#pragma once
#include <jni.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace java_test {

// The VM's environment on this thread, the VM made on first use; null (with a test failure) when
// the VM cannot be made.
JNIEnv* jvm();

// Whether a Java exception is pending (and clears it so later tests start clean).
bool takePendingException();

// Static methods of HostActivity. A missing method or an exception fails the test.
void callHostVoid(const char* name, const char* signature, ...);
std::string callHostString(const char* name);

// Objects for HostActivity.setAnswer.
jobject javaBoolean(bool v);
jobject javaString(const std::string& utf8);
jobject javaException(const std::string& message);

// HostActivity.setAnswer(method, answer), answer a local reference or null (deleted here).
void setHostAnswer(const std::string& method, jobject answer);
// HostActivity's call log, one call a line.
std::vector<std::string> hostCalls();

// EngineTest with HostActivity installed as the host (save folder: the test's folder), reset (no
// call log, no answers, no video) and quiet. Skips when the VM cannot be made.
class JavaHostTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    JNIEnv* _env = nullptr;
};

}  // namespace java_test
