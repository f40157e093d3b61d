// Throughput of the JSON reader and writer on large token files and answers.
#include <benchmark/benchmark.h>

#include <string>

#include "app/device_login_messages.hpp"
#include "discovery/token_file.hpp"

namespace {

// About `bytes` of extra members of every kind, then the known fields.
std::string large_token_file(std::size_t bytes) {
    // The object grows by whole members until it reaches `bytes`, so it can exceed `bytes` by up
    // to one member. The known fields come last, so the parser has to pass every extra member
    // first.
    std::string text = "{";
    for (int i = 0; text.size() < bytes; ++i) {
        // Each extra member mixes an exponent number, every literal, escapes, raw two-byte UTF-8
        // and nested empty containers.
        text += "\"extra" + std::to_string(i) + "\":[1,-2.5e10,true,false,null,\"a\\u00e9\\n\xD0\x96\","
                "{\"k\":{\"deeper\":[[],{}]}}],";
    }
    text += "\"deviceName\":\"Key\",\"masterToken\":\"" + std::string(64, 't') + "\",\"email\":null}";
    return text;
}

void token_file_large(benchmark::State& state) {
    const std::string text = large_token_file(static_cast<std::size_t>(state.range(0)));
    // The text is built before the loop, so only the parsing is timed.
    for (auto _ : state) {
        auto result = vx::parse_usb_token_file(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(token_file_large)->Arg(1 << 10)->Arg(1 << 20);

void answer_deep_nesting(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    // At depth 100'000 the "x" member is 100'000 '[' followed by 100'000 ']' (about 200 kB), all
    // read before loginUrl.
    const std::string body =
        "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"loginUrl\":\"https://x.example/l\"}";
    for (auto _ : state) {
        auto result = vx::parse_device_login_response(body);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(answer_deep_nesting)->Arg(100'000);

void answer_long_escaped_url(benchmark::State& state) {
    std::string body = "{\"loginUrl\":\"";
    while (body.size() < static_cast<std::size_t>(state.range(0))) body += "https:\\/\\/x.example\\/l?a=\\u00e9&";
    body += "\"}";
    for (auto _ : state) {
        auto result = vx::parse_device_login_response(body);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(answer_long_escaped_url)->Arg(1 << 20);

void request_serialize(benchmark::State& state) {
    // The token ends in a quote and a tab, so the writer has to escape both.
    const vx::DeviceLoginRequest request{std::string(static_cast<std::size_t>(state.range(0)), 't') + "\"\t",
                                         "AA04012700013", "/Dashboard"};
    std::string body;
    for (auto _ : state) {
        // The body is cleared on each pass, so every serialize appends into a buffer that already
        // has its capacity, and after the loop the body holds exactly one request for the byte
        // count below.
        body.clear();
        request.serialize(body);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(request_serialize)->Arg(64)->Arg(1 << 20);

}  // namespace
