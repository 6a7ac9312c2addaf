#pragma once
// Conversations, request turns, answers to pending actions and ratings.
#include "chat/service.h"
#include "http/router.h"

namespace orvex {

void add_chat_routes(http::Router& router, chat::ChatService& chat);

} // namespace orvex
