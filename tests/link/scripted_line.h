#pragma once
// A line to a scripted PLC: records every frame sent and answers from a
// queue, so that frames and answer checks can be seen byte for byte.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/common/error_text.h"
#include "core/link/link_messages.h"
#include "core/link/frame.h"
#include "core/link/link_port.h"
#include "core/link/package.h"

namespace korvex::test {

using Bytes = std::vector<uint8_t>;

// Station, 13, the package and its CRC.
inline Bytes Frame(uint8_t station, const Bytes& package)
{
    Bytes f = package;
    AddModbusHeader(f, station);
    AddCrc(f);
    return f;
}

class ScriptedLine : public FrameTransport {
public:
    std::vector<Bytes> sent;
    // Next answers; nullopt stands for a silent PLC. When the queue is empty
    // every request meets silence.
    std::deque<std::optional<Bytes>> answers;
    // When set, builds the answer from the request instead of the queue.
    std::function<std::optional<Bytes>(const Bytes&)> responder;

    AnswerShape lastShape;

    void ExchangeFrame(std::vector<uint8_t>& data, const AnswerShape& shape) override
    {
        sent.push_back(data);
        lastShape = shape;
        std::optional<Bytes> answer;
        if (responder) {
            answer = responder(data);
        } else if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer)
            throw ErrorText(Text(msg::ExchTimeOut));
        data = *answer;
    }
};

// Installs a ScriptedLine as the transport for the lifetime of the object.
class LineScope {
public:
    LineScope() { previous_ = SetTransport(&line); }
    ~LineScope() { SetTransport(previous_); }
    ScriptedLine line;

private:
    FrameTransport* previous_ = nullptr;
};

}  // namespace korvex::test
