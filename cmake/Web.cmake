# The browser build (tools/web.sh): the game, its platform layer, the window client and the bot
# compiled to WebAssembly, with Bullet, SDL2 and Dear ImGui built from their Debian sources into
# ISLES_WEB_DEPS by tools/web-deps.sh. The page (web/index.html) runs isles.js, which loads
# isles.wasm and the packed scenes (isles.data).
set(ISLES_WEB_DEPS "" CACHE PATH "Prefix holding the WebAssembly builds of the libraries")
if(NOT ISLES_WEB_DEPS OR NOT EXISTS "${ISLES_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "ISLES_WEB_DEPS must name the prefix that tools/web-deps.sh filled")
endif()
enable_language(C)
set(deps "${ISLES_WEB_DEPS}")
set(src "${CMAKE_SOURCE_DIR}")

set(platform_dirs util input core routines physics ui animation mesh tween scene render)
set(web_srcs)
foreach(dir ${platform_dirs})
  file(GLOB s CONFIGURE_DEPENDS ${src}/platform/${dir}/*.cpp)
  list(APPEND web_srcs ${s})
endforeach()
# Navigation without the navmesh library: its sources are not among the Debian sources we can
# fetch, so agents walk straight over the walkable ground here.
list(APPEND web_srcs ${src}/platform/navigation/NavMeshAgent.cpp ${src}/platform/navigation/NavMeshObstacle.cpp
     ${src}/platform/navigation/NavMeshSurface.cpp
     ${src}/platform/navigation/straight/NavigationStraight.cpp)
file(GLOB_RECURSE game_srcs CONFIGURE_DEPENDS ${src}/Assets/*.cpp)
# The app's units but the desktop's entry points: the page has its own (web_main.cpp).
file(GLOB app_srcs CONFIGURE_DEPENDS ${src}/app/*.cpp)
list(REMOVE_ITEM app_srcs ${src}/app/main.cpp ${src}/app/window_run.cpp)
set(imgui ${deps}/src/imgui)
list(APPEND web_srcs ${game_srcs} ${app_srcs}
     ${src}/web/stb_impl.c ${imgui}/imgui.cpp ${imgui}/imgui_draw.cpp ${imgui}/imgui_tables.cpp
     ${imgui}/imgui_widgets.cpp ${imgui}/backends/imgui_impl_opengl3.cpp)

add_executable(isles ${web_srcs})
# SDL2 by -I, ahead of the older SDL headers the compiler's own sysroot carries.
target_include_directories(isles PRIVATE ${src} ${src}/Assets ${src}/Assets/Scripts ${imgui} ${deps}/include/SDL2)
target_include_directories(isles SYSTEM PRIVATE ${deps}/include ${deps}/include/bullet ${deps}/headers)
target_compile_definitions(isles PRIVATE ISLES_SOURCE_DIR="" ISLES_HAS_WINDOW=1 IMGUI_IMPL_OPENGL_ES3)
target_compile_options(isles PRIVATE -fwasm-exceptions)
target_link_libraries(isles PRIVATE ${deps}/lib/libBulletDynamics.a ${deps}/lib/libBulletCollision.a
                      ${deps}/lib/libLinearMath.a ${deps}/lib/libSDL2.a)
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
target_link_options(isles PRIVATE -fwasm-exceptions -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=['_main','_isles_status','_isles_dump','_isles_save_now','_isles_storage_loaded','_isles_storage_synced']" "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString']"
  "SHELL:--preload-file ${src}/Assets/Scenes@/Assets/Scenes" "SHELL:--preload-file ${font}@${font}")
configure_file(${src}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
