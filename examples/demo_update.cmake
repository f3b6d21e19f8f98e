# The demo's second content version, which the demo's content server offers: the demo's sources
# with the text "content_version" changed, so a first start downloads the bundle that holds it.
#   cmake -DSOURCE=examples/demo -DTARGET=build/demo-update-source -P demo_update.cmake
file(REMOVE_RECURSE ${TARGET})
file(COPY ${SOURCE}/ DESTINATION ${TARGET} PATTERN ".kel-cache" EXCLUDE)
set(texts ${TARGET}/lang/texts.tsv)
file(READ ${texts} text)
set(installed "Content 1 (installed with the game)\t内容 1（随游戏安装）")
set(downloaded "Content 2 (downloaded from the content server)\t内容 2（从内容服务器下载）")
string(FIND "${text}" "${installed}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "demo_update.cmake: ${texts} has no content_version line to change")
endif()
string(REPLACE "${installed}" "${downloaded}" text "${text}")
file(WRITE ${texts} "${text}")
