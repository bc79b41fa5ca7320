# `demo`: the demo content that the build installs, which loads with no network. Its media are made
# here from generated sources, and files.json lists every file's size and SHA-256 for the loader.

find_program(FFMPEG ffmpeg REQUIRED)
set(demo_dir ${QLM_SHARE_DIR}/demo)
set(demo_files ${demo_dir}/pack.json ${demo_dir}/glow.mp4 ${demo_dir}/welcome.mp4 ${demo_dir}/dawn.jpg)
set(ffmpeg_quiet ${FFMPEG} -hide_banner -loglevel error -y)

add_custom_command(
  OUTPUT ${demo_files} ${demo_dir}/files.json
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/demo/pack.json ${demo_dir}/pack.json
  COMMAND ${ffmpeg_quiet} -f lavfi -i gradients=s=640x360:d=6:r=30:speed=0.015:c0=0x1b2a4a:c1=0x6b2f5e:c2=0x0e4d64
          -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 30 -bitexact ${demo_dir}/glow.mp4
  COMMAND ${ffmpeg_quiet} -f lavfi -i testsrc2=s=640x360:d=4:r=30 -f lavfi -i sine=frequency=440:duration=4
          -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 30 -c:a aac -shortest -bitexact ${demo_dir}/welcome.mp4
  COMMAND ${ffmpeg_quiet} -f lavfi -i gradients=s=1280x720:d=0.04:c0=0xf2a65a:c1=0x3a1c71 -frames:v 1
          -bitexact ${demo_dir}/dawn.jpg
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/demo/list-files ${demo_dir} pack.json glow.mp4 welcome.mp4 dawn.jpg
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/demo/pack.json ${CMAKE_SOURCE_DIR}/tools/demo/list-files
  COMMENT "Making the demo content")
add_custom_target(demo_content DEPENDS ${demo_dir}/files.json)
