/*
 * Answers JSON-RPC messages of the Model Context Protocol, turning tool calls into protobuf
 * requests for a CommandSink. McpHandler::handle parses the body, settles which protocol style it
 * speaks, and answers the handshake, ping and tool list itself. A tools/call is checked against
 * the granted permissions by name, decoded, checked again by content, and passed to the sink; the
 * response goes back as text, structured JSON and sometimes a picture. A CallGate shared with the
 * HTTP side lets either the command's start or the timeout win.
 */
#include "core/qlm-net/mcp/mcp_handler.h"

#include <fmt/format.h>
#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <stdexcept>

#include "core/qlm-net/capability/capability.h"
#include "core/qlm-net/codec/schema.h"
#include "core/qlm-net/mcp/permission_rules.h"

namespace qlm_net::mcp {

namespace {

using nlohmann::json;
namespace gp = google::protobuf;

// Thrown out of the parser callback to end the parse at once; returning false there would discard
// one value and read on.
struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("too deep") {}
};

// One JSON value, with nothing but white space after it and at most `max_depth` levels.
std::optional<json> parse_bounded(std::string_view body) {
  int depth = 0;
  const json::parser_callback_t limit = [&depth](int, json::parse_event_t event, json&) {
    if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
      // Arrays and objects both count, plain values do not. With a limit of 2, [[1]] passes and
      // [[[1]]] throws at its third bracket.
      if (++depth > max_depth) throw TooDeep();
    } else if (event == json::parse_event_t::object_end || event == json::parse_event_t::array_end) {
      --depth;
    }
    return true;
  };
  try {
    return json::parse(body.begin(), body.end(), limit);
  } catch (const TooDeep&) {
    return std::nullopt;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// Bytes that are not valid UTF-8 become the replacement character; under the default setting dump
// would throw on them.
std::string dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The HTTP status and the JSON-RPC code are chosen apart, so an unknown method goes out as an
// error inside a 200. Callers pass a null id where the request's own is missing or unusable.
HttpOut error_out(unsigned status, const json& id, int code, std::string_view message,
                  std::optional<json> data = std::nullopt) {
  json error = {{"code", code}, {"message", message}};
  if (data) error["data"] = *data;
  return {status, dumped(json{{"error", error}, {"id", id}, {"jsonrpc", "2.0"}})};
}

HttpOut result_out(const json& id, json result) {
  return {200, dumped(json{{"id", id}, {"jsonrpc", "2.0"}, {"result", std::move(result)}})};
}

const gp::OneofDescriptor& request_arms() {
  // Looked up once and then shared. The schema must keep a oneof named "kind", because the pointer
  // is used as found.
  static const gp::OneofDescriptor* const arms = pb::Request::descriptor()->FindOneofByName("kind");
  return *arms;
}

bool tool_offered(std::uint8_t permissions, std::uint8_t klass) {
  // What such a tool needs depends on what the call acts on, so either permission is enough to
  // offer it; handle decides on the decoded request.
  if (klass == capability::by_target) {
    return granted(permissions, capability::build_playlists) ||
           granted(permissions, capability::edit_content);
  }
  return granted(permissions, klass);
}

json tools_of(std::uint8_t permissions) {
  json tools = json::array();
  for (const capability::Row& row : capability::capability_table()) {
    if (!tool_offered(permissions, row.permission)) continue;
    // A row that yields no entry is left out of the list.
    if (auto entry = codec::tool_entry(row.name, codec::Comments::embedded())) tools.push_back(std::move(*entry));
  }
  return tools;
}

// The request a tool's arguments make, or the sentence saying why they make none.
std::expected<pb::Request, std::string> decode(std::string_view tool, const json& arguments) {
  const gp::FieldDescriptor* arm = pb::Request::descriptor()->FindFieldByName(std::string(tool));
  // The name could match a plain field of Request, so the field must also belong to the "kind"
  // oneof to count as a tool.
  if (arm == nullptr || arm->containing_oneof() != &request_arms()) return std::unexpected("no such tool");
  if (!arguments.is_object())
    return std::unexpected(fmt::format("The arguments of {} must be an object.", tool));
  pb::Request request;
  // Taking the mutable arm selects it in the oneof, so a tool called with {} still gives a request
  // of its own kind.
  gp::Message* message = request.GetReflection()->MutableMessage(&request, arm);
  gp::util::JsonParseOptions options;
  // A misspelled argument is reported to the caller and not silently dropped.
  options.ignore_unknown_fields = false;
  const auto status = gp::util::JsonStringToMessage(dumped(arguments), message, options);
  if (!status.ok()) {
    return std::unexpected(fmt::format("The arguments of {} do not fit its input schema: {}", tool,
                                       std::string(status.message())));
  }
  return request;
}

// Gives JSON null when printing fails or the result nests deeper than max_depth. Field names stay
// as the schema spells them instead of becoming camelCase.
json encoded(const pb::Response& response) {
  gp::util::JsonPrintOptions options;
  options.preserve_proto_field_names = true;
  std::string text;
  if (!gp::util::MessageToJsonString(response, &text, options).ok()) return nullptr;
  auto parsed = parse_bounded(text);
  return parsed ? *parsed : json(nullptr);
}

// The length from sodium counts a closing zero byte, which is cut off at the end: 3 bytes need
// room for 5 characters and leave 4.
std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::string_view bytes) {
  static constexpr std::string_view signature{"\x89PNG\r\n\x1a\n", 8};
  // The 24 bytes are the signature (0 to 7), the chunk length (8 to 11), the name IHDR (12 to 15),
  // the width (16 to 19) and the height (20 to 23), so both reads below stay inside the data.
  if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR")
    return std::nullopt;
  const auto be32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    // The most significant byte comes first: 00 00 07 80 gives 1920. Without the cast, a byte such
    // as 0x80 could be sign-extended and overwrite the higher bits.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return std::pair{be32(16), be32(20)};
}

namespace {

json text_block(std::string text) { return {{"text", std::move(text)}, {"type", "text"}}; }

// A picture adds an image and a sentence about it, a string adds the reason there is none, and an
// empty variant adds nothing.
void add_frame_blocks(json& content, const std::variant<std::monostate, Frame, std::string>& frame) {
  if (const auto* picture = std::get_if<Frame>(&frame)) {
    content.push_back({{"data", base64(picture->png)}, {"mimeType", "image/png"}, {"type", "image"}});
    // Label "A" with output 2 reads "A, output 2"; with output 0 it reads just "A".
    const std::string subject =
        picture->output == 0 ? picture->label : fmt::format("{}, output {}", picture->label, picture->output);
    content.push_back(text_block(fmt::format("The frame is of {}, {}x{}, as of seq {}.", subject,
                                             picture->width, picture->height, picture->seq)));
  } else if (const auto* reason = std::get_if<std::string>(&frame)) {
    content.push_back(text_block(fmt::format("No frame of the screen comes with this answer: {}", *reason)));
  }
}

// A live frame's bytes travel once, as the picture, never inside the JSON as well.
void take_live_frame(Answer& answer) {
  if (answer.response.kind_case() != pb::Response::kRenderLiveFrame) return;
  auto& arm = *answer.response.mutable_render_live_frame();
  // With no bytes to take, a frame already attached to the answer stays as it is.
  if (arm.png().empty()) return;
  Frame frame{.png = std::move(*arm.mutable_png()), .label = "the output asked for", .seq = arm.seq()};
  // A moved-from string has an unspecified value, so the field is cleared to keep it out of the
  // JSON.
  arm.clear_png();
  // Bytes without a readable PNG header still travel, with the width and height left at their
  // defaults.
  if (const auto size = png_size(frame.png)) std::tie(frame.width, frame.height) = *size;
  answer.frame = std::move(frame);
}

json tool_result(json content, bool is_error, json structured) {
  return {
      {"content", std::move(content)}, {"isError", is_error}, {"structuredContent", std::move(structured)}};
}

}  // namespace

// The compare-and-exchange lets one of commit and abandon leave the open state, whichever comes
// first. False means the call was given up or had been committed before.
bool CallGate::commit() {
  int expected = open;
  return state_.compare_exchange_strong(expected, committed);
}

bool CallGate::abandon() {
  int expected = open;
  // On failure, expected holds the state that was found. A call already gone counts as abandoned,
  // so asking twice is fine; false means the command was committed first.
  if (state_.compare_exchange_strong(expected, gone)) return true;
  return expected == gone;
}

bool CallGate::abandoned() const { return state_.load() == gone; }

std::string tool_list_json(std::uint8_t permissions) { return dumped(tools_of(permissions)); }

// Appends a hash of the tool list these permissions give, so a change in that list normally shows
// as a new version, even though initialize announces listChanged as false. The unsigned product
// wraps at 64 bits, and the result is padded to 16 hex digits.
std::string server_version(std::uint8_t permissions) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char byte : tool_list_json(permissions)) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return fmt::format("1.0.0-beta.3+tools.{:016x}", hash);
}

// Says whether the tool would pass the check by name; a call to it can still be refused for its
// content.
bool offered(std::uint8_t permissions, std::string_view name) {
  return tool_offered(permissions, capability::permission_of(name));
}

McpHandler::McpHandler(std::shared_ptr<CommandSink> sink, std::uint8_t permissions,
                       std::function<void(const CallRecord&)> recorder)
    : sink_(std::move(sink)), permissions_(permissions), recorder_(std::move(recorder)) {}

void McpHandler::set_permissions(std::uint8_t permissions) {
  // Relaxed order is enough, because no other data is published together with this value.
  permissions_.store(permissions, std::memory_order_relaxed);
}

std::uint8_t McpHandler::permissions() const { return permissions_.load(std::memory_order_relaxed); }

// Runs before the call itself, to choose its time limit. A malformed body gives false here and is
// left for handle to report.
bool McpHandler::may_wait_for_operator(std::string_view body) {
  const auto message = parse_bounded(body);
  if (!message || !message->is_object()) return false;
  const auto method = message->find("method");
  if (method == message->end() || *method != "tools/call") return false;
  const auto params = message->find("params");
  if (params == message->end() || !params->is_object()) return false;
  const auto name = params->find("name");
  if (name == params->end() || !name->is_string()) return false;
  // The window tools wait for the shell, in line with each other, and an act may ask the operator.
  const auto& tool = name->get_ref<const std::string&>();
  return needs_approval(tool) || tool.starts_with("ui_");
}

HttpOut McpHandler::handle(std::string_view body, CallGate& gate, const ProtocolHeaders& headers) const {
  const auto message = parse_bounded(body);
  if (!message) return error_out(400, nullptr, -32700, "parse error");
  if (!message->is_object()) return error_out(400, nullptr, -32600, "invalid request");

  const auto params_member = message->find("params");
  // Missing params count as an empty object, but params of another type are kept as they are, so
  // the uses below test is_object first.
  const json params = params_member == message->end() ? json::object() : *params_member;
  // A request speaks the per-request version when it says so in its parameters, or when its header
  // names a version other than the two that open with a handshake.
  static constexpr std::string_view meta_version = "io.modelcontextprotocol/protocolVersion";
  const json* meta = nullptr;
  if (params.is_object()) {
    if (const auto found = params.find("_meta"); found != params.end() && found->is_object()) meta = &*found;
  }
  const bool meta_names_version = meta != nullptr && meta->contains(meta_version);
  // Without a version in _meta, no header at all or one of the two handshake versions means the
  // older style. Any other header value leads to the per-request checks below, which refuse a
  // version they do not know.
  const bool per_request = meta_names_version || (headers.version && *headers.version != latest_version &&
                                                  *headers.version != older_version);

  const auto found_id = message->find("id");
  const bool notification = found_id == message->end();
  // An id of null is no notification: it is present, is neither number nor string, and is refused.
  // The per-request style accepts no notifications.
  if ((per_request && notification) || (!notification && !found_id->is_number() && !found_id->is_string())) {
    return error_out(400, nullptr, -32600, "invalid request");
  }
  const json id = notification ? json(nullptr) : *found_id;
  const auto version = message->find("jsonrpc");
  const auto method_member = message->find("method");
  if (version == message->end() || *version != "2.0" || method_member == message->end() ||
      !method_member->is_string()) {
    return error_out(400, id, -32600, "invalid request");
  }
  const std::string method = method_member->get<std::string>();
  // A notification gets 202 and an empty body whatever its method, so a tools/call sent without an
  // id runs nothing.
  if (notification) return {202, {}};

  if (per_request) {
    // The header is required even when _meta names the version, since an absent optional equals no
    // string. The _meta version may be missing, but must match when given.
    const bool header_ok = headers.version == per_request_version;
    const bool meta_ok = !meta_names_version || (*meta)[meta_version] == per_request_version;
    if (!header_ok || !meta_ok) {
      return error_out(400, id, -32022, "unsupported protocol version",
                       json{{"supported", json::array({per_request_version, latest_version, older_version})}});
    }
    if (headers.method != method) return error_out(400, id, -32020, "Mcp-Method header does not match the body");
    // This version has no handshake and no ping.
    if (method != "tools/list" && method != "tools/call") return error_out(200, id, -32601, "Method not found");
  }

  // One reading serves the rest of the call, so a change midway cannot make the two permission
  // checks below use different grants.
  const std::uint8_t permissions = this->permissions();

  if (method == "initialize") {
    // A request for a version other than older_version is answered with latest_version instead of
    // an error.
    std::string_view chosen = latest_version;
    if (params.is_object()) {
      const auto asked = params.find("protocolVersion");
      if (asked != params.end() && *asked == older_version) chosen = older_version;
    }
    return result_out(id,
                      {{"capabilities", {{"tools", {{"listChanged", false}}}}},
                       {"protocolVersion", chosen},
                       {"serverInfo", {{"name", "quillmere"}, {"version", server_version(permissions)}}}});
  }
  if (method == "ping") return result_out(id, json::object());
  if (method == "tools/list") return result_out(id, {{"tools", tools_of(permissions)}});
  if (method != "tools/call") return error_out(200, id, -32601, "Method not found");

  const auto name_member = params.is_object() ? params.find("name") : params.end();
  // is_object is tested first, because name_member has a meaning only for an object.
  if (!params.is_object() || name_member == params.end() || !name_member->is_string()) {
    return error_out(400, id, -32602, "tools/call needs params.name");
  }
  const std::string name = name_member->get<std::string>();
  if (per_request && headers.name != name) return error_out(400, id, -32020, "Mcp-Name header does not match the body");
  // A refusal is recorded as not allowed. Arguments that do not decode, or a sink that gives no
  // answer, are recorded as allowed but not ok.
  const auto record = [&](bool allowed, bool ok) {
    if (recorder_) recorder_(CallRecord{.arm = name, .allowed = allowed, .ok = ok});
  };
  // A tool whose permission is missing is reported as unknown, so the answer does not say that it
  // exists.
  const auto refuse = [&] {
    record(false, false);
    return error_out(200, id, -32602, fmt::format("Unknown tool: {}", name));
  };
  // Sent as a tool result with isError set and not as a JSON-RPC error, so the assistant can read
  // the reason. set_message copies the sentence and must come before the move into the text block.
  const auto refuse_with_reason = [&](const pb::Request& request, std::string sentence) {
    record(false, false);
    pb::Response refusal;
    refusal.set_seq(request.seq());
    refusal.set_status(pb::Response::QLM_ERR_INVALID_ARG);
    refusal.mutable_error()->set_message(sentence);
    return result_out(id,
                      tool_result(json::array({text_block(std::move(sentence))}), true, encoded(refusal)));
  };

  const std::uint8_t klass = capability::permission_of(name);
  // This check comes before decoding, so a tool that is not offered reveals nothing of its schema
  // through argument errors.
  if (!tool_offered(permissions, klass)) return refuse();

  const auto arguments_member = params.find("arguments");
  const json arguments = arguments_member == params.end() ? json::object() : *arguments_member;
  auto decoded = decode(name, arguments);
  if (!decoded) {
    record(true, false);
    return error_out(200, id, -32602, decoded.error());
  }
  pb::Request request = std::move(*decoded);
  // The permission was looked up by name, so the arm that is set must have that same name;
  // otherwise a request could run under another tool's permission.
  if (request.GetReflection()->GetOneofFieldDescriptor(request, &request_arms()) == nullptr ||
      request.GetReflection()->GetOneofFieldDescriptor(request, &request_arms())->name() != name) {
    return refuse();
  }

  // The decoded request can need more than its name showed: a by_target tool passed the first
  // check with either of two permissions. The cases below that can be explained get a sentence,
  // the rest get "Unknown tool".
  if (!granted(permissions, permission_for(request, klass))) {
    if (name == "apply_edit" || name == "undo" || name == "redo") {
      return refuse_with_reason(request, by_target_refusal(name, target_code(request)));
    }
    if (const auto existing = existing_upsert_id(request)) {
      return refuse_with_reason(request, create_only_refusal(name, *existing));
    }
    return refuse();
  }
  // A value here is the sentence for refusing, so this has to come before the sink gets the
  // request.
  if (auto sentence = size_live_frame(request, granted(permissions, capability::full_size_frames))) {
    return refuse_with_reason(request, std::move(*sentence));
  }

  // The gate goes along with the request, because handle does not commit it itself.
  auto answered = sink_->answer_within(request, name, gate);
  if (!answered) {
    record(true, false);
    return error_out(200, id, -32603, "internal error");
  }
  Answer answer = std::move(*answered);
  // Must come before encoded, which would otherwise print the picture's bytes into the structured
  // JSON.
  take_live_frame(answer);
  const bool ok = answer.response.status() == pb::Response::QLM_OK;
  json structured = encoded(answer.response);
  // The text block repeats the structured JSON, for clients that read only text. It is dumped
  // here, before structured is moved into the result.
  json content = json::array({text_block(structured.is_null() ? "null" : dumped(structured))});
  add_frame_blocks(content, answer.frame);
  record(true, ok);
  // A response whose status is not QLM_OK still goes out as a 200 result, with isError carrying
  // the failure.
  return result_out(id, tool_result(std::move(content), !ok, std::move(structured)));
}

}  // namespace qlm_net::mcp
