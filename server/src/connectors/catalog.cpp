/*
 * Builds, once, the fixed JSON catalogue of connector kinds that pipelines can use as sources and
 * sinks, with the form fields each kind takes. Field is a small builder: a factory such as text or
 * select starts a field document with every key present, chained setters overwrite single keys,
 * and an implicit conversion lets finished fields sit directly in json arrays. entry wraps a
 * kind's field list, and four group functions build the data sources, messaging sources, data
 * sinks and notification sinks. catalog merges each source pair and each sink pair, reorders them
 * into palette order on the first call, and keeps the result in a function-local static.
 */
#include "connectors/catalog.h"

#include <string>
#include <utility>
#include <vector>

namespace orvex::connectors {
namespace {

using nlohmann::json;

// One setting of a connector, built by chaining: text("topic", "Topic").required().
class Field {
public:
    // Every key is present from the start, so each field has the same shape whatever setters are
    // chained; default starts as null and required as false.
    Field(std::string key, std::string label, std::string type)
        : doc_{{"key", std::move(key)}, {"label", std::move(label)}, {"type", std::move(type)},
               {"placeholder", ""},     {"options", json::array()},  {"required", false},
               {"helpText", ""},        {"default", nullptr}} {}
    // Each setter returns *this so calls chain; setting the same key twice keeps the last value.
    Field& required() { return set("required", true); }
    Field& byDefault(json value) { return set("default", std::move(value)); }
    Field& placeholder(std::string text) { return set("placeholder", std::move(text)); }
    Field& help(std::string text) { return set("helpText", std::move(text)); }
    // Choices shown as they are stored.
    Field& options(const std::vector<std::string>& values) {
        // Appends to any choices already present, so calling options twice lists both sets; each
        // label equals its value, e.g. "SSL" becomes {"value":"SSL","label":"SSL"}.
        for (const auto& v : values)
            doc_["options"].push_back({{"value", v}, {"label", v}});
        return *this;
    }
    // Implicit so a Field can be placed in a json initializer list or returned where json is
    // expected; each conversion returns a copy of the document.
    operator json() const { return doc_; } // NOLINT(google-explicit-constructor)

private:
    // Indexing the object creates the key if it were missing, but the constructor has already
    // created every key these setters use.
    Field& set(const char* name, json value) {
        doc_[name] = std::move(value);
        return *this;
    }
    json doc_;
};

// text, secret and textarea differ only in the type string and leave the default null; secrets get
// type "password".
Field text(std::string key, std::string label) {
    return {std::move(key), std::move(label), "text"};
}
Field secret(std::string key, std::string label) {
    return {std::move(key), std::move(label), "password"};
}
// number and toggle always carry their value as the default, e.g. number("smtpPort", "SMTP port",
// 587) gives type "number" with default 587.
Field number(std::string key, std::string label, long long value) {
    return Field(std::move(key), std::move(label), "number").byDefault(value);
}
Field toggle(std::string key, std::string label, bool on) {
    return Field(std::move(key), std::move(label), "toggle").byDefault(on);
}
Field textarea(std::string key, std::string label) {
    return {std::move(key), std::move(label), "textarea"};
}
// The chosen value becomes the default without being checked against the list of values.
Field select(std::string key, std::string label, const std::vector<std::string>& values,
             std::string chosen) {
    return Field(std::move(key), std::move(label), "select").options(values).byDefault(chosen);
}

// beta defaults to false, and no call in this file passes it, so every kind is listed with beta
// false.
json entry(std::string kind, std::string name, json fields, bool beta = false) {
    return {{"subType", std::move(kind)},
            {"displayName", std::move(name)},
            {"beta", beta},
            {"configFields", std::move(fields)}};
}

// Settings several kinds share.
json jdbcUrl() {
    // Shared by the Postgres source and the Postgres sink, so both show the same required URL
    // field and example.
    return text("jdbcUrl", "JDBC URL")
        .required()
        .placeholder("jdbc:postgresql://localhost:5432/app");
}
json bootstrap() {
    return text("bootstrapServers", "Bootstrap servers").required().placeholder("localhost:9092");
}
json securityProtocol() {
    return select("securityProtocol", "Security protocol", {"PLAINTEXT", "SSL", "SASL_SSL"},
                  "PLAINTEXT");
}
json headers() {
    return textarea("headers", "Headers (JSON)")
        .byDefault("{}")
        .help("A JSON object of header names and values");
}
// The select always defaults to "none"; every list passed in here starts with "none".
json authType(const std::vector<std::string>& kinds) {
    return select("authType", "Authentication", kinds, "none");
}
// a is taken by value, so the caller's array is left as it was; b's elements follow a's in their
// own order.
json concat(json a, const json& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The five bucket and credential fields always come first, then tail; the reader adds a poll
// interval and the writer adds a format select.
json s3Fields(const json& tail) {
    return concat(
        json::array({text("bucket", "Bucket").required(),
                     text("region", "Region").required().byDefault("us-east-1"),
                     text("prefix", "Key prefix"), text("accessKeyId", "Access key ID").required(),
                     secret("secretAccessKey", "Secret access key").required()}),
        tail);
}

// The sources that receive messages or take manual input; the pull-based data sources are in
// dataSources.
json messagingSources() {
    // Webhook and email also appear as sinks, but the subType only has to be unique within sources
    // and within sinks, which are kept in separate lists.
    return json::array({
        entry("email", "Email Ingest",
              {text("imapHost", "IMAP host").required().placeholder("imap.example.com"),
               number("imapPort", "IMAP port", 993), text("username", "Username").required(),
               secret("password", "Password"), text("folder", "Folder").byDefault("INBOX"),
               toggle("useTls", "Use TLS", true),
               number("pollIntervalSeconds", "Poll interval (seconds)", 60)}),
        entry("webhook", "Webhook (receive)",
              {text("path", "Path")
                   .required()
                   .placeholder("orders/new")
                   .help("Callers post to /api/webhooks/{path}"),
               select("method", "Method", {"POST", "PUT", "GET"}, "POST"),
               authType({"none", "bearer", "basic", "hmac"}), secret("authSecret", "Auth secret"),
               number("maxBodySizeKb", "Max body size (KB)", 1024),
               select("expectedContentType", "Expected content type",
                      {"application/json", "application/x-www-form-urlencoded", "text/plain",
                       "application/xml"},
                      "application/json"),
               textarea("schemaJson", "Schema (JSON Schema)")
                   .help("Optional: bodies that do not match are refused")}),
        entry("mqtt", "MQTT Stream",
              {text("brokerUrl", "Broker URL").required().byDefault("mqtt://localhost:1883"),
               text("topic", "Topic").required().byDefault("#"), text("clientId", "Client ID"),
               text("username", "Username"), secret("password", "Password"),
               select("qos", "QoS", {"0", "1", "2"}, "1"), toggle("useTls", "Use TLS", false)}),
        entry("manual", "Manual Input",
              {text("label", "Label"), textarea("description", "Description"),
               textarea("schemaJson", "Schema (JSON Schema)").byDefault("{}")}),
    });
}

// Sources that pull from folders, databases, brokers, buckets or URLs.
json dataSources() {
    return json::array({
        entry("file-folder", "Local Folder",
              {text("watchDir", "Folder to watch").required().placeholder("/srv/inbox"),
               text("filePattern", "File pattern").byDefault("*"),
               number("pollIntervalSeconds", "Poll interval (seconds)", 10),
               toggle("includeBytes", "Include file bytes", false),
               toggle("deleteAfterRead", "Delete after read", false)}),
        entry("postgres", "Postgres (poll)",
              {jdbcUrl(), text("username", "Username").required(), secret("password", "Password"),
               text("table", "Table").required(), text("idColumn", "ID column").byDefault("id"),
               number("pollIntervalSeconds", "Poll interval (seconds)", 30)}),
        entry("kafka", "Kafka Consumer",
              {bootstrap(), text("topic", "Topic").required(),
               text("groupId", "Consumer group").byDefault("orvex-consumer"), securityProtocol(),
               text("username", "Username"), secret("password", "Password")}),
        entry("s3", "S3 Reader",
              s3Fields({number("pollIntervalSeconds", "Poll interval (seconds)", 60)})),
        entry("http", "HTTP Poll",
              {text("url", "URL").required().placeholder("https://api.example.com/items"),
               select("method", "Method", {"GET", "POST"}, "GET"), headers(),
               authType({"none", "bearer", "basic", "apikey"}), secret("authSecret", "Auth secret"),
               number("pollIntervalSeconds", "Poll interval (seconds)", 60)}),
    });
}

// Default Telegram message text: the double-brace names and the HTML tags stay in the string as
// written, to match the HTML parse mode that the Telegram entry selects by default.
constexpr const char* kAlertTemplate = "\U0001F6A8 <b>{{agent_name}}</b>\n"
                                       "Topic: <code>{{source_topic}}</code>\n"
                                       "Event: <code>{{source_event_id}}</code>\n"
                                       "\n"
                                       "{{reasoning}}";

// Sinks that send alerts or feed a dashboard; "webhook" here is the sending side, distinct from
// the receiving webhook source.
json notificationSinks() {
    return json::array({
        entry("email", "Email Alert",
              {text("smtpHost", "SMTP host").required().placeholder("smtp.example.com"),
               number("smtpPort", "SMTP port", 587), text("username", "Username").required(),
               secret("password", "Password"), text("fromAddress", "From address").required(),
               text("toAddresses", "To addresses").required().help("Comma-separated"),
               text("subject", "Subject"), toggle("useTls", "Use TLS", true)}),
        entry("telegram", "Telegram Bot",
              {secret("botToken", "Bot token").required(),
               text("chatId", "Chat ID")
                   .required()
                   .help("A literal chat id or a JSONPath such as $.customer_id"),
               textarea("messageTemplate", "Message template").required().byDefault(kAlertTemplate),
               select("parseMode", "Parse mode", {"HTML", "Markdown", "plain"}, "HTML")}),
        entry("webhook", "Webhook (send)",
              {text("url", "URL").required().placeholder("https://hooks.example.com/orvex"),
               select("method", "Method", {"POST", "PUT"}, "POST"), headers(),
               authType({"none", "bearer", "basic"}), secret("authSecret", "Auth secret"),
               number("timeoutMs", "Timeout (ms)", 5000), number("retryCount", "Retries", 3)}),
        entry("dashboard", "Dashboard",
              {select("widgetType", "Widget", {"table", "chart", "counter", "log"}, "table"),
               text("title", "Title"),
               number("refreshIntervalSeconds", "Refresh interval (seconds)", 10),
               number("maxItems", "Max items", 100)}),
    });
}

// Sinks that write event data; their subTypes match the data sources' kinds, but they have their
// own fields.
json dataSinks() {
    return json::array({
        entry("file-folder", "Local Folder",
              {text("outputDir", "Output folder")
                   .required()
                   .placeholder("/srv/outbox")
                   .help("Must be different from any source folder"),
               select("format", "Format", {"JSONL", "JSON", "TEXT"}, "JSONL"),
               text("filenameTemplate", "File name template")
                   .byDefault("{{timestamp}}-{{eventId}}.json"),
               toggle("atomicWrite", "Atomic write", true)}),
        entry("postgres", "Postgres Insert",
              {jdbcUrl(), text("username", "Username").required(), secret("password", "Password"),
               text("table", "Table").required(),
               text("columns", "Columns").help("Comma-separated")}),
        entry("kafka", "Kafka Producer",
              {bootstrap(), text("topic", "Topic").required(),
               select("acks", "Acks", {"0", "1", "all"}, "1"), securityProtocol(),
               text("username", "Username"), secret("password", "Password")}),
        entry("s3", "S3 Writer",
              s3Fields({select("format", "Format", {"JSON", "JSONL", "CSV"}, "JSONL")})),
        entry("http", "HTTP Push",
              {text("url", "URL").required().placeholder("https://api.example.com/events"),
               select("method", "Method", {"POST", "PUT", "PATCH"}, "POST"), headers(),
               authType({"none", "bearer", "basic", "apikey"}), secret("authSecret", "Auth secret"),
               number("timeoutMs", "Timeout (ms)", 5000), number("retryCount", "Retries", 3)}),
    });
}

// The entries in the palette's order.
json ordered(const json& entries, const std::vector<std::string>& kinds) {
    // The outer loop runs over kinds, so output follows that order. An entry whose subType is not
    // listed is dropped, and a kind matched by two entries would appear twice.
    auto out = json::array();
    for (const auto& kind : kinds) {
        for (const auto& e : entries) {
            if (e["subType"] == kind) out.push_back(e);
        }
    }
    return out;
}

} // namespace

const json& catalog() {
    // Sources merge 5 data and 4 messaging kinds, and sinks merge 5 data and 4 notification kinds.
    // Each order list names exactly those 9, so nothing is dropped: sources start file-folder,
    // email, webhook and sinks start file-folder, email, telegram.
    static const json doc{{"sources", ordered(concat(dataSources(), messagingSources()),
                                              {"file-folder", "email", "webhook", "mqtt", "manual",
                                               "postgres", "kafka", "s3", "http"})},
                          {"sinks", ordered(concat(dataSinks(), notificationSinks()),
                                            {"file-folder", "email", "telegram", "webhook",
                                             "dashboard", "postgres", "kafka", "s3", "http"})}};
    // A function-local static is initialised once, on the first call, even if several threads make
    // that call at the same time; every later call returns the same reference.
    return doc;
}

} // namespace orvex::connectors
