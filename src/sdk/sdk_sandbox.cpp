/*
 * Turns a JSON text into a read-only set of prepared answers, messages and device facts, checking
 * it against the operation and callback tables on the way. Parse walks the top-level members and
 * hands entries to read_answer and read_message, which pass down the path of the member they are
 * in. A problem at any depth is thrown as Refused and becomes one error text in Parse, so the
 * result is either a complete sandbox or nullptr. The accessors afterwards just look up what was
 * stored.
 */
#include "sdk/sdk_sandbox.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/base/files.h"
#include "sdk/sdk_calls.h"

namespace kel::sdk {

namespace {

using Json = nlohmann::json;

// A refusal naming the member it concerns.
struct Refused : std::runtime_error {
  Refused(const std::string& member, const std::string& what)
      : std::runtime_error("member '" + member + "': " + what) {}
};

std::string type_of(const Json& j) { return j.type_name(); }

// Skips the same operations that Parse refuses as top-level keys, device facts and the back key
// listener, so the error text offers nothing that would be refused in turn. The two conditions
// must change together.
std::string operation_names() {
  std::string names;
  for (const auto& c : sdk_calls()) {
    if (c.returns_text || c.callback == Callback::KeyBackPress) continue;
    names += names.empty() ? "" : ", ";
    names += c.operation;
  }
  return names;
}

std::string answer_names(const CallbackInterface& iface) {
  std::string names;
  for (int k = 0; k < iface.answer_count; ++k) names += std::string(k ? ", " : "") + iface.answers[k].name;
  return names;
}

// Catches misspelled members, which would otherwise be ignored silently. With `where` "Pay[0]" and
// a key "delay" the refusal names "Pay[0].delay" and lists the known members.
void check_members(const Json& j, const std::string& where, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : j.items()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found)
      throw Refused(
          where + "." + key, "unknown member (known: " + [&] {
            std::string s;
            for (const char* k : known) s += std::string(s.empty() ? "" : ", ") + k;
            return s;
          }() + ")");
  }
}

// Takes JSON integers alone: 2 passes, while 2.0, "2" and -1 are refused.
int64_t non_negative(const Json& j, const std::string& where) {
  if (!j.is_number_integer() || j.get<int64_t>() < 0)
    throw Refused(where, "expected a whole number from 0, not " + j.dump());
  return j.get<int64_t>();
}

// Checks run from the outside in: the members, then the answer's name, then the number of
// arguments, then the type of each. The later checks rely on the earlier ones, since the expected
// arguments are known once the answer method is found.
SandboxAnswer read_answer(const Json& j, const std::string& where, const SdkCall& call) {
  if (!j.is_object()) throw Refused(where, "expected an object {\"answer\": ...}, not " + type_of(j));
  // This branch must come before callback_interface, which has no row for None. The entry {}
  // yields an answer with an empty method name, so listing such an operation still leaves one
  // element in its list.
  if (call.callback == Callback::None) {
    if (!j.empty())
      throw Refused(where + "." + j.begin().key(),
                    std::string("unknown member (") + call.operation + " has no callback: its entry is {})");
    return {};
  }
  check_members(j, where, {"answer", "args", "delayFrames", "otherThread"});
  const CallbackInterface& iface = callback_interface(call.callback);
  SandboxAnswer a;
  const auto method = j.find("answer");
  if (method == j.end() || !method->is_string())
    throw Refused(where + ".answer", "expected the name of an answer (" + answer_names(iface) + ")");
  a.method = method->get<std::string>();
  const AnswerMethod* m = find_answer(iface, a.method);
  if (!m)
    throw Refused(where + ".answer",
                  "'" + a.method + "' is not an answer of " + iface.java_interface + " (" + answer_names(iface) + ")");
  // One letter stands for one argument, so the length is the required count: "is" needs a whole
  // number and then a text. For an empty shape, as with onLoginCancel, `args` may be left out or
  // be [].
  const std::string shape = m->args;
  const auto args = j.find("args");
  if (args != j.end() && !args->is_array()) throw Refused(where + ".args", "expected an array, not " + type_of(*args));
  const size_t given = args == j.end() ? 0 : args->size();
  if (given != shape.size())
    throw Refused(where + ".args", a.method + " takes " + std::to_string(shape.size()) + " argument" +
                                       (shape.size() == 1 ? "" : "s") + ", not " + std::to_string(given));
  for (size_t i = 0; i < given; ++i) {
    const Json& v = (*args)[i];
    const std::string at = where + ".args[" + std::to_string(i) + "]";
    if (shape[i] == 'i') {
      if (!v.is_number_integer()) throw Refused(at, "expected a whole number, not " + v.dump());
      a.args.emplace_back(static_cast<int32_t>(v.get<int64_t>()));
    } else {
      if (!v.is_string()) throw Refused(at, "expected a text, not " + v.dump());
      a.args.emplace_back(v.get<std::string>());
    }
  }
  if (auto d = j.find("delayFrames"); d != j.end()) a.delayFrames = non_negative(*d, where + ".delayFrames");
  if (auto t = j.find("otherThread"); t != j.end()) {
    if (!t->is_boolean()) throw Refused(where + ".otherThread", "expected true or false, not " + t->dump());
    a.otherThread = t->get<bool>();
  }
  return a;
}

// `frame` and `text` are required; `object` and `method` are optional and keep the defaults of
// SandboxMessage when absent.
SandboxMessage read_message(const Json& j, const std::string& where) {
  if (!j.is_object()) throw Refused(where, "expected an object {\"frame\": ..., \"text\": ...}, not " + type_of(j));
  check_members(j, where, {"frame", "object", "method", "text"});
  SandboxMessage m;
  const auto frame = j.find("frame");
  if (frame == j.end()) throw Refused(where + ".frame", "missing (the frame to send the message at, from 1)");
  m.frame = non_negative(*frame, where + ".frame");
  // Pairs each key with the field it fills, so both optional texts go through the same type check.
  for (auto [key, out] : {std::pair{"object", &m.object}, std::pair{"method", &m.method}}) {
    if (auto v = j.find(key); v != j.end()) {
      if (!v->is_string()) throw Refused(where + "." + key, "expected a text, not " + v->dump());
      *out = v->get<std::string>();
    }
  }
  const auto text = j.find("text");
  if (text == j.end() || !text->is_string()) throw Refused(where + ".text", "expected the message's text");
  m.text = text->get<std::string>();
  return m;
}

}  // namespace

std::shared_ptr<const SdkSandbox> SdkSandbox::Load(const std::string& path, std::string& error) {
  auto text = engine::read_file(path);
  if (!text) {
    error = path + ": cannot read the file";
    return nullptr;
  }
  return Parse(*text, path, error);
}

// `name` serves as the prefix of error texts and as the sandbox's name; nothing is opened here.
// Load passes the path for it.
std::shared_ptr<const SdkSandbox> SdkSandbox::Parse(const std::string& text, const std::string& name,
                                                    std::string& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = name + ": not JSON: " + e.what();
    return nullptr;
  }
  // Filled through a non-const pointer and returned as pointer to const. When a member is refused,
  // the partly filled object is released and the caller sees nullptr alone.
  auto sandbox = std::make_shared<SdkSandbox>();
  sandbox->name_ = name;
  try {
    if (!root.is_object()) throw Refused("(top)", "expected an object of operations, not " + type_of(root));
    for (const auto& [key, value] : root.items()) {
      if (key == "device") {
        if (!value.is_object()) throw Refused(key, "expected an object of device facts, not " + type_of(value));
        for (const auto& [fact, text] : value.items()) {
          // The table holds all operations, so a found name is not enough: "Pay" exists but
          // returns no text and is refused as a device fact.
          const SdkCall* call = find_call(fact);
          if (!call || !call->returns_text)
            throw Refused(key + "." + fact, "no such device fact (GetOS, GetLanguage, ...)");
          if (!text.is_string()) throw Refused(key + "." + fact, "expected a text, not " + text.dump());
          sandbox->device_[fact] = text.get<std::string>();
        }
        continue;
      }
      if (key == "messages") {
        if (!value.is_array()) throw Refused(key, "expected an array of messages, not " + type_of(value));
        for (size_t i = 0; i < value.size(); ++i)
          sandbox->messages_.push_back(read_message(value[i], key + "[" + std::to_string(i) + "]"));
        continue;
      }
      const SdkCall* call = find_call(key);
      if (!call || call->returns_text || call->callback == Callback::KeyBackPress)
        throw Refused(
            key, "no such operation (the operations are " + operation_names() + ", and \"device\" and \"messages\")");
      // Creates the entry even if the array turns out empty. answers() then returns an empty list
      // for the operation, which differs from the nullptr of one that is not listed.
      auto& list = sandbox->answers_[key];
      if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
          list.push_back(read_answer(value[i], key + "[" + std::to_string(i) + "]", *call));
      } else {
        // A single object is stored as a list of one, and its error path carries no index:
        // "Pay.answer" instead of "Pay[0].answer".
        list.push_back(read_answer(value, key, *call));
      }
    }
  } catch (const Refused& e) {
    error = name + ": " + e.what();
    return nullptr;
  }
  return sandbox;
}

const std::string* SdkSandbox::device(const std::string& operation) const {
  auto it = device_.find(operation);
  return it == device_.end() ? nullptr : &it->second;
}

// The pointer leads into the sandbox's own map, so it must not outlive the sandbox.
const std::vector<SandboxAnswer>* SdkSandbox::answers(const std::string& operation) const {
  auto it = answers_.find(operation);
  return it == answers_.end() ? nullptr : &it->second;
}

}  // namespace kel::sdk
