# Warnings and sanitizers shared by every target of ours.
option(ORVEX_WERROR "Treat warnings as errors" OFF)
option(ORVEX_SANITIZE "Build with Address and UndefinedBehavior sanitizers" OFF)
option(ORVEX_AUTOMATION "Allow WebKit automation (WebDriver) of the main window; tests only" OFF)

function(orvex_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
        # g++ 12 misreports the coroutine frame allocator of Asio awaitables.
        -Wno-mismatched-new-delete)
    if(ORVEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(ORVEX_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
