// The conversions, the layout conversions and the preview as JavaScript
// functions over strings, on top of the WebAssembly module (spriteconv.js,
// built from bindings.cpp). The module works on UTF-8 bytes; this file moves
// strings in and out. The module gives the place of a refusal in string
// (UTF-16) offsets, which is what a text area's selection counts.
//
//   const api = await SpriteconvApi.load(SpriteconvModule);
//   api.join('0xab,0xcd')        -> {result: '0xabcd', values: 1}
//   api.join('0xab,0xcd,0x12')   -> {sentence: '...', place: {input: 'text',
//                                    start: 10, end: 14}}
//   api.convertLayout('{0x1,0x2,0x3,0x4};', 'planar2', 'interleaved2')
//       -> {result: '{0x1,0x3,0x2,0x4};', values: 4}
//   api.convertLayout('0x1', 'nes', 'snes4')
//       -> {sentence: '...', box: 'to'}   // a layout that can't be used
//   api.draw('0x3c,0x7e', {layout: '0,1'}, 16)
//       -> {width: 8, height: 1, bits: 8, colours: 4, tilesPerRow: 1,
//           zoom: 16, pixels, rgba}
//   api.draw('0x3c', {layout: 'gbc'})  -> {sentence: '...', box: 'layout'}
//   api.listArrays('pal[] = {1};\nt[] = {0x3c};')
//       -> [{name: 'pal', line: 1, type: '', values: 1, refused: false}, ...]
//   api.convertLayout(text, 'nes', 'gb', 1)  // the array listed second alone
//
// Every call returns one of those shapes and never throws for anything the
// module says. A place of a mask short of values is empty (start === end):
// the spot where the missing values would follow. A number passed for an option must be a whole number
// that a C int holds; any other throws a RangeError rather than reach the
// module cut to 32 bits.
(function (root) {
  'use strict';

  const kDone = 0;
  const kRefused = 1;
  const kUnusable = 3;
  const kBadPicture = 4;
  const kBoxes = {1: 'from', 2: 'to', 3: 'layout'};
  const encoder = new TextEncoder();
  class OutOfMemory extends Error {}
  const decoder = new TextDecoder();

  // `number`, checked to be one that a C int holds.
  function cInt(name, number) {
    if (!Number.isInteger(number) || number < -(2 ** 31) || number >= 2 ** 31) {
      throw new RangeError(`${name} must be a whole number that a C int holds, not ${number}`);
    }
    return number;
  }

  // The arrays a call takes, as the module takes them: the number of one
  // (from 0, as listArrays lists them), or -1 for all of them (undefined or
  // null).
  function arrayArgument(array) {
    return array === undefined || array === null ? -1 : cInt('array', array);
  }

  // The preview's options (as draw and repaint take them) as the module
  // takes them: bits, width, then low plane, mask and bit order, each 1 for
  // its other choice.
  function optionArguments(options) {
    return [
      cInt('bits', options.bits ?? 0),
      cInt('width', options.width ?? 0),
      options.lowPlane === 'second' ? 1 : 0,
      options.mask === 'opaque' ? 1 : 0,
      options.bitOrder === 'lsb' ? 1 : 0,
    ];
  }

  function colour(rgb) {
    return '#' + rgb.toString(16).padStart(6, '0');
  }

  function create(module) {
    // Copies `text` into the module's memory as UTF-8: first into room for
    // one byte a character, enough for the ASCII of most sprite data, and
    // where that is too little into room for the most UTF-8 can take. Bytes
    // (a Uint8Array or Uint8ClampedArray) are copied as they are.
    function put(text) {
      if (typeof text !== 'string') {
        const pointer = module._malloc(Math.max(1, text.length));
        if (!pointer) throw new OutOfMemory();
        module.HEAPU8.set(text, pointer);
        return {pointer, size: text.length};
      }
      for (const capacity of [text.length + 1, text.length * 3 + 1]) {
        const pointer = module._malloc(capacity);
        if (!pointer) throw new OutOfMemory();
        const view = module.HEAPU8.subarray(pointer, pointer + capacity);
        const {read, written} = encoder.encodeInto(text, view);
        if (read === text.length) return {pointer, size: written};
        module._free(pointer);
      }
      throw new Error('UTF-8 needs at most 3 bytes a UTF-16 unit');
    }

    function utf8(pointer, size) {
      return decoder.decode(module.HEAPU8.subarray(pointer, pointer + size));
    }

    function text() {
      return utf8(module._spriteconv_text(), module._spriteconv_text_size());
    }

    // The outcome of a conversion that succeeded.
    function result() {
      const values = module._spriteconv_result_values();
      return {result: text(), values: values < 0 ? undefined : values};
    }

    // Calls `call` with the strings (or bytes) in the module's memory, on
    // the arrays `array` chooses (all where it is left out), and reads its
    // outcome with `done`.
    function run(strings, call, done, array = -1) {
      const copies = [];
      try {
        for (const s of strings) copies.push(put(s));
        module._spriteconv_choose_array(array);
        const status = call(...copies);
        if (status === kDone) return done();
        const outcome = {sentence: text()};
        if (status === kUnusable) outcome.box = kBoxes[module._spriteconv_layout_box()];
        if (status === kBadPicture && module._spriteconv_picture_has_pixel()) {
          outcome.pixel = {
            x: module._spriteconv_picture_pixel(0),
            y: module._spriteconv_picture_pixel(1),
          };
        }
        if (status === kRefused) {
          outcome.place = {
            input: module._spriteconv_place_input() === 1 ? 'mask' : 'text',
            start: module._spriteconv_place_utf16_begin(),
            end: module._spriteconv_place_utf16_end(),
          };
        }
        return outcome;
      } catch (error) {
        if (!(error instanceof OutOfMemory)) throw error;
        return {sentence: 'There is not enough memory to convert this text.'};
      } finally {
        for (const copy of copies) module._free(copy.pointer);
        module._spriteconv_choose_array(-1);
        module._spriteconv_clear();
      }
    }

    return {
      join(data) {
        return run([data], (t) => module._spriteconv_join(t.pointer, t.size), result);
      },

      // Rows 2 and 3: `mask` is left out (undefined) for row 2.
      interleave(layers, mask) {
        const withMask = mask !== undefined;
        return run(withMask ? [layers, mask] : [layers],
          (l, m) => module._spriteconv_interleave(
            l.pointer, l.size, withMask ? m.pointer : 0, withMask ? m.size : 0,
            withMask ? 1 : 0),
          result);
      },

      // `data` from the layout `from` to the layout `to`, each a name of
      // `presets` or a pattern such as '0;1/8'. A layout that can't be used (no
      // layout, an unknown name, two layouts with different planes) gives a
      // sentence and the box at fault, 'from' or 'to'. `array`, where given,
      // is the number (from 0) of the one array of `data` to convert, as
      // listArrays lists them; every other byte stays as it was. Without it
      // every array is one sprite, and a value that would move into an array
      // declared otherwise is refused.
      convertLayout(data, from, to, array) {
        return run([data, from, to], (t, f, o) => module._spriteconv_convert_layout(
          t.pointer, t.size, f.pointer, f.size, o.pointer, o.size), result,
        arrayArgument(array));
      },

      // Every value of `data` split in two: '0xabcd' becomes '0xab,0xcd'; of
      // array number `array` alone where it is given.
      split(data, array) {
        return run([data], (t) => module._spriteconv_split(t.pointer, t.size), result,
          arrayArgument(array));
      },

      // The arrays of `data`, in its order: each one's name ('' where it has
      // none), the line it starts on, its element type or directive ('' where
      // it has none), its count of values, and whether it would be refused.
      // A text refused as a whole has none.
      listArrays(data) {
        const outcome = run([data], (t) => module._spriteconv_list_arrays(t.pointer, t.size),
          () => ({lines: text()}));
        if (outcome.lines === undefined) return [];
        return outcome.lines.split('\n').filter(Boolean).map((line) => {
          const [name, number, type, values, refused] = line.split('\t');
          return {name, line: Number(number), type, values: Number(values),
            refused: refused === '1'};
        });
      },

      // The layout that a text in `layout` is in once split: '0,1/8/2' for
      // 'gb', null where `layout` is no layout or can't be split.
      splitLayout(layout) {
        const outcome = run([layout],
          (l) => module._spriteconv_split_layout(l.pointer, l.size), () => ({pattern: text()}));
        return outcome.pattern ?? null;
      },

      // The layouts with a name, as the library lists them:
      // [{name: 'gb', pattern: '0,1/8', systems: 'Game Boy and ...'}, ...].
      presets: Array.from({length: module._spriteconv_preset_count()}, (_, i) => {
        const part = (p) => utf8(module._spriteconv_preset_part(i, p),
          module._spriteconv_preset_part_size(i, p));
        return {name: part(0), pattern: part(1), systems: part(2)};
      }),

      // The layouts of the preview's plane counts: planesLayouts[n - 1] for
      // n planes ('0', '0,1', '0,1,m').
      planesLayouts: Array.from({length: module._spriteconv_max_planes()}, (_, i) => {
        module._spriteconv_planes_layout(i + 1);
        return text();
      }),

      // The ranges of the preview's number options: bits from 1 to maxBits
      // (0: from the widest value), width from 1 to maxGroupsPerRow (0: the
      // default).
      limits: {
        maxBits: module._spriteconv_max_bits(),
        maxGroupsPerRow: module._spriteconv_max_groups_per_row(),
      },

      // options: {layout (a name or a pattern; '0' by default), bits (0: from
      // the widest value), width (tiles, or groups, side by side; 0: the
      // default), lowPlane: 'first'|'second', mask: 'transparent'|'opaque',
      // bitOrder: 'msb'|'lsb', array: the number of the one array to draw, as
      // listArrays lists them}, each optional. `zoom` is the zoom asked for;
      // the image's `zoom` is the one it is shown at, lowered where the
      // picture would be too big, and an image too big to show at all gives
      // the sentence that says so. A layout that can't be used gives its
      // sentence and the box 'layout'.
      draw(data, options = {}, zoom = 1) {
        const numbers = optionArguments(options);
        cInt('zoom', zoom);
        return run([data, options.layout ?? '0'], (t, l) => module._spriteconv_draw(
          t.pointer, t.size, l.pointer, l.size, ...numbers, zoom),
        () => {
          const width = module._spriteconv_image_width();
          const height = module._spriteconv_image_height();
          const count = width * height;
          const rgba = module._spriteconv_image_rgba();
          const pixels = module._spriteconv_image_pixels();
          return {
            width,
            height,
            bits: module._spriteconv_image_bits(),
            colours: module._spriteconv_image_colours(),
            tilesPerRow: module._spriteconv_image_tiles_per_row(),
            zoom: module._spriteconv_image_zoom(),
            pixels: module.HEAPU16.slice(pixels / 2, pixels / 2 + count),
            rgba: new Uint8ClampedArray(module.HEAPU8.slice(rgba, rgba + 4 * count).buffer),
          };
        }, arrayArgument(options.array));
      },

      // `data` with its values repainted from `picture` (an ImageData, or
      // {width, height, data} with 4 bytes a pixel, red, green, blue and
      // alpha, not premultiplied), which must be the size of data's preview
      // with `options` (as draw takes them, its array among them), each
      // pixel one of its colours.
      // `picture.channelBits` is the bits of a channel in the file it was
      // read from (8 where it is not given): more than 8 were rounded on the
      // way to `data`, and the picture is refused. A picture refused says
      // why, and where a pixel is at fault which:
      //   {sentence: '#ff0000 is not one of the colours ...', pixel: {x, y}}
      //   {sentence: 'The picture has 16 bits a colour channel, ...'}
      repaint(data, picture, options = {}) {
        const numbers = optionArguments(options);
        const channelBits = cInt('channelBits', picture.channelBits ?? 8);
        return run([data, options.layout ?? '0', picture.data], (t, l, p) =>
          module._spriteconv_repaint(
            t.pointer, t.size, l.pointer, l.size, p.pointer, p.size,
            picture.width, picture.height, channelBits, ...numbers),
        result, arrayArgument(options.array));
      },

      // Whether a picture file may be decoded to repaint `data` with
      // `options` (as repaint takes them), asked before the browser decodes
      // it: `head` holds its first bytes (a Uint8Array of its first 33 or
      // more), `size` its size in bytes. {} where it may; otherwise a
      // refusal as repaint gives it, for a PNG whose header claims more
      // pixels than its bytes can hold, a picture of another size than
      // data's preview, or data itself:
      //   {sentence: "The PNG's header gives it 16384 × 16384 pixels, ..."}
      checkPicture(data, head, size, options = {}) {
        const numbers = optionArguments(options);
        if (!Number.isFinite(size) || size < 0) {
          throw new RangeError(`size must be a number of bytes, not ${size}`);
        }
        return run([data, options.layout ?? '0', head], (t, l, h) =>
          module._spriteconv_check_picture(
            t.pointer, t.size, l.pointer, l.size, h.pointer, h.size, size, ...numbers),
        () => ({}), arrayArgument(options.array));
      },

      // `bytes` (a Uint8Array of a PNG file) as the browser can read them:
      // a file whole but for the IEND chunk that should end it, which
      // viewers show, with that chunk; any other, `bytes` themselves.
      completePng(bytes) {
        const file = put(bytes);
        try {
          if (!module._spriteconv_lacks_png_end(file.pointer, file.size)) return bytes;
        } finally {
          module._free(file.pointer);
        }
        const end = module._spriteconv_png_end();
        const whole = new Uint8Array(bytes.length + module._spriteconv_png_end_size());
        whole.set(bytes);
        whole.set(module.HEAPU8.subarray(end, end + whole.length - bytes.length), bytes.length);
        return whole;
      },

      // The checkerboard behind transparent pixels shown at `zoom` on a
      // 'light' or 'dark' screen: squares of `cell` pixels, `even` at the top
      // left, as '#rrggbb'.
      checker(zoom, scheme) {
        const dark = scheme === 'dark' ? 1 : 0;
        return {
          cell: module._spriteconv_checker_cell(cInt('zoom', zoom)),
          even: colour(module._spriteconv_checker_tint(dark, 0)),
          odd: colour(module._spriteconv_checker_tint(dark, 1)),
        };
      },
    };
  }

  // Instantiates the module (the SpriteconvModule factory of spriteconv.js).
  // Where the browser won't start its WebAssembly (a Content Security Policy
  // that forbids it, too little memory), rejects with an Error whose message
  // is the browser's reason, without a full stop, to be said in a sentence:
  // the loader's own words about it are for the module's developer, and it
  // writes them nowhere.
  async function load(factory) {
    let loading = true;
    let reason;
    try {
      const module = await factory({
        printErr: (text) => {
          if (!loading) console.warn(text);
        },
        onAbort: (what) => {
          reason = what instanceof Error ? what.message : String(what);
        },
      });
      loading = false;
      return create(module);
    } catch (error) {
      throw new Error((reason ?? error.message).replace(/\.+$/, ''));
    }
  }

  const api = {load, create};
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.SpriteconvApi = api;
})(this);
