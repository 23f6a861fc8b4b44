# SPDX-License-Identifier: MIT
# Checks the tag lines that tarvoly-decode --info prints after the stream's lines.
function(expect_tag_lines file expected)
  execute_process(COMMAND ${DECODE} --info ${file} RESULT_VARIABLE code OUTPUT_VARIABLE out)
  string(REGEX REPLACE "^.*File Size : [0-9]+ KB" "" lines "${out}")
  if(NOT code EQUAL 0 OR NOT lines STREQUAL expected)
    message(FATAL_ERROR "--info ${file}: exit ${code}, tag lines '${lines}', expected '${expected}'")
  endif()
endfunction()

expect_tag_lines(${FIXTURES}/encoded/lame-44100-j.mp3 "\n")
# LAME's own ReplayGain field, where no tagger wrote one.
expect_tag_lines(${FIXTURES}/tagged/lame-cbr.mp3 "\n\nTrack gain : -3.60 dB\n")
expect_tag_lines(${FIXTURES}/tags/id3v24-utf8.mp3
  "\n\nTitle : Звезда по имени Солнце\nArtist : Кино\nAlbum : Звезда\nTrack : 1/8\nYear : 1989\n")
expect_tag_lines(${FIXTURES}/tags/id3v23-utf16.mp3
  "\n\nTitle : 上を向いて歩こう\nArtist : 坂本九\nYear : 1961\n")
expect_tag_lines(${FIXTURES}/tags/id3v1.mp3
  "\n\nTitle : Café del Mar\nArtist : Energy 52\nAlbum : Café del Mar\nTrack : 4\nYear : 1993\n")
# Each field from the first tag that has it: ID3v2, then APEv2, then ID3v1.
expect_tag_lines(${FIXTURES}/tags/all-three.mp3
  "\n\nTitle : ID3v2 title\nArtist : APE artist\nAlbum : APE album\nTrack : 9\nYear : 2001\n")
