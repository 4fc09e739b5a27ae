// The page: one handler per user action. Every conversion and every pixel
// comes from the C++ libraries through spriteconv-api.js; this file only
// moves text between the fields and shows what the libraries return.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);

  // Each section that converts: its button, the field of each input a
  // refusal can name, and where its refusal is said. The layout section
  // reads the field chosen in its Convert list.
  const rows = [
    {button: 'Command1', error: 'Error1', fields: {text: 'Text1'}},
    {button: 'Command2', error: 'Error2', fields: {text: 'Text2'}},
    {button: 'Command3', error: 'Error3', fields: {text: 'Text4', mask: 'Text5'}},
  ];
  // The result's row: a refusal at a value of the result is said there.
  const resultRow = {error: 'Error7', fields: {text: 'Text7'}};
  const layoutSection = {error: 'Error4', fields: {}};
  // The preview repaints the field it shows from a picture.
  const previewSection = {error: 'Error5', fields: {}};
  // The box of each layout a section takes.
  const layoutBoxes = {from: 'LayoutFrom', to: 'LayoutTo', layout: 'PreviewLayout'};

  // The layout of the result now in Text7, which the preview takes for it:
  // what the row or the layout conversion that made it gives (null: one
  // plane).
  let resultLayout = null;
  let resultBits = null;  // set by a split, for the result's drawing
  // The preview's pending redraw.
  let redrawTimer = 0;
  // The image the preview shows, one pixel a pixel, or null.
  let shownImage = null;
  let api = null;
  const ready = loadModule().then((loaded) => {
    api = loaded;
    $('Bits').max = String(api.limits.maxBits);
    $('Width').max = String(api.limits.maxGroupsPerRow);
    fillLayoutNames(api.planesLayouts, api.presets);
    document.documentElement.dataset.ready = 'true';
    return loaded;
  }, (error) => {
    $('LoadError').textContent = `${error.message}, so nothing can be converted or drawn here.`;
    // Every button and option would do nothing; the fields stay, to copy from.
    for (const control of document.querySelectorAll('button, select, input')) {
      if (control.id !== 'Copy') control.disabled = true;
    }
    document.documentElement.dataset.ready = 'failed';
    return null;
  });

  // The module, where the browser can run it; where it can't, an Error
  // whose message is the start of a sentence that says why. Without
  // WebAssembly the module's own loader would fail with a console error, so
  // it isn't asked.
  function loadModule() {
    if (typeof WebAssembly !== 'object') {
      return Promise.reject(new Error('This browser has no WebAssembly, or it is turned off'));
    }
    if (typeof SpriteconvModule !== 'function' || typeof SpriteconvApi !== 'object') {
      return Promise.reject(new Error('The page\'s scripts did not load'));
    }
    return SpriteconvApi.load(SpriteconvModule).catch((error) => {
      throw new Error(`This browser did not start the page's WebAssembly (${error.message})`);
    });
  }

  // The layouts offered by From, To and the preview's Layout as they are
  // typed: those of the plane counts, then those with a name.
  function fillLayoutNames(planesLayouts, presets) {
    const list = $('LayoutNames');
    const offer = (value, label) => {
      const option = document.createElement('option');
      option.value = value;
      option.label = label;
      list.append(option);
    };
    const planes = ['1 plane', '2 planes', '2 planes + mask'];
    planesLayouts.forEach((pattern, i) => offer(pattern, planes[i]));
    for (const preset of presets) offer(preset.name, `${preset.pattern}: ${preset.systems}`);
  }

  // ---- The result ----

  // Puts a conversion's result (or nothing) in Text7, and says how many
  // values it holds; a status about an earlier result goes.
  function setResult(text, values) {
    $('Text7').value = text;
    onResultChanged();
    if (values !== undefined) {
      $('ResultStatus').textContent = `Result: ${values} ${values === 1 ? 'value' : 'values'}`;
    }
  }

  function onResultChanged() {
    $('ResultStatus').textContent = '';
    $('CopyStatus').textContent = '';
  }

  // ---- Refusals ----

  function clearRefusals() {
    for (const section of [...rows, resultRow, layoutSection, previewSection]) {
      $(section.error).textContent = '';
    }
    for (const field of document.querySelectorAll('[aria-invalid]')) {
      field.removeAttribute('aria-invalid');
    }
  }

  // Says why the section's input was refused. A refusal at a field's text
  // is said under that field's row, whichever section converted it, where
  // the field's description names it: the text at fault is selected (a
  // caret where values are missing), and the field and the sentence are
  // brought into view.
  function showRefusal(section, outcome) {
    if (!outcome.place) {
      $(section.error).textContent = outcome.sentence;
      return;
    }
    const field = $(section.fields[outcome.place.input] ?? section.fields.text);
    const error = $(rowOf(field.id).error);
    error.textContent = outcome.sentence;
    field.setAttribute('aria-invalid', 'true');
    field.focus({preventScroll: true});
    field.setSelectionRange(outcome.place.start, outcome.place.end);
    // The sentence, then the field: the field wins where both don't fit.
    error.scrollIntoView({block: 'nearest'});
    field.scrollIntoView({block: 'nearest'});
    scrollToSelection(field);
  }

  // The row that holds the field of this id.
  function rowOf(id) {
    return [...rows, resultRow].find((row) => Object.values(row.fields).includes(id));
  }

  // Scrolls a field so that its selection is in view: a browser brings only
  // a caret moved by typing into view. The fields don't wrap lines, so the
  // selection stands on the line that the line breaks in front of it give,
  // lines being as high as the field's text is high over its lines, and as
  // far from the left as the browser lays out its line's text in front of
  // it.
  function scrollToSelection(field) {
    const text = field.value;
    const {selectionStart: start, selectionEnd: end} = field;
    const style = getComputedStyle(field);
    const breaks = (from, to) => {
      let count = 0;
      for (let at = text.indexOf('\n', from); at !== -1 && at < to; at = text.indexOf('\n', at + 1)) {
        ++count;
      }
      return count;
    };
    if (field.scrollHeight > field.clientHeight) {
      const line = breaks(0, start);
      const lines = line + breaks(start, text.length) + 1;
      const paddingTop = parseFloat(style.paddingTop);
      const lineHeight =
        (field.scrollHeight - paddingTop - parseFloat(style.paddingBottom)) / lines;
      const top = paddingTop + line * lineHeight;
      if (top < field.scrollTop || top + lineHeight > field.scrollTop + field.clientHeight) {
        field.scrollTop = top - (field.clientHeight - lineHeight) / 2;
      }
    }
    if (field.scrollWidth > field.clientWidth) {
      const lineStart = text.lastIndexOf('\n', start - 1) + 1;
      const lineEnd = text.indexOf('\n', start);
      const before = text.slice(lineStart, start);
      const selected = text.slice(start, Math.min(end, lineEnd === -1 ? text.length : lineEnd));
      const beforeWidth = lineWidth(style, before);
      const left = parseFloat(style.paddingLeft) + beforeWidth;
      // The selection is measured alone, so that a long line is laid out
      // once, unless it holds a tab, whose width depends on where it stands.
      const right = selected.includes('\t')
        ? left + lineWidth(style, before + selected) - beforeWidth
        : left + lineWidth(style, selected);
      if (left < field.scrollLeft || right > field.scrollLeft + field.clientWidth) {
        // Some of the text in front of it too, where the selection leaves room.
        const room = Math.max(0, Math.min(field.clientWidth / 3,
          field.clientWidth - (right - left) - parseFloat(style.paddingRight)));
        field.scrollLeft = left - room;
      }
    }
  }

  // A hidden text area that lays out a line as a field does, in the page
  // only while it measures.
  const mirror = document.createElement('textarea');
  mirror.wrap = 'off';
  Object.assign(mirror.style, {
    position: 'absolute', top: '0', left: '0', width: '0', height: '0', padding: '0',
    border: '0', overflow: 'hidden', resize: 'none', visibility: 'hidden'});

  // How wide `line` (no line break in it) is in a field of this computed
  // style: the browser's own layout of the text, which neither a sum of
  // characters' widths nor a canvas keeps to over a long line (tab stops,
  // rounding).
  function lineWidth(style, line) {
    for (const property of ['font', 'letterSpacing', 'wordSpacing', 'tabSize']) {
      mirror.style[property] = style[property];
    }
    mirror.value = line;
    document.body.append(mirror);
    const width = mirror.scrollWidth;
    mirror.remove();
    mirror.value = '';
    return width;
  }

  // ---- Converting ----

  // Runs `call`, which reads its fields and converts them, for `section`,
  // and shows its result in Text7 or its refusal. A refusal empties Text7,
  // unless Text7 is what was converted: its value at fault is shown there.
  // `layout` is the result's, for the preview (null: one plane).
  // `bits`: the bits per value to draw the result at, where the conversion
  // changed them (a split halves them); null where it did not.
  async function convert(section, call, layout, source, bits = null) {
    clearRefusals();
    if (!(await ready)) return;
    const outcome = call(api);
    if (outcome.sentence === undefined) {
      setResult(outcome.result, outcome.values);
      resultLayout = layout;
      // Bits that a split set give way to auto with the next result.
      if ($('PreviewSource').value === 'Text7' && (bits !== null || resultBits !== null)) {
        $('Bits').value = bits ? String(bits) : '';
      }
      resultBits = bits;
    } else {
      if (source !== 'Text7') {
        setResult('');
        resultLayout = null;
      }
      if (outcome.box) {
        showUnusableLayout(section, outcome);
      } else {
        showRefusal(section, outcome);
      }
    }
    if ($('PreviewSource').value === 'Text7') {
      setDefaultLayout();
      // Draw once the result is on screen: a large result then shows first,
      // and the two pieces of work are two tasks, not one long one.
      requestAnimationFrame(() => {
        redrawTimer = setTimeout(drawPreview, 0);
      });
    }
  }

  function onCommand1Click() {
    convert(rows[0], (a) => a.join($('Text1').value), null);
  }

  function onCommand2Click() {
    convert(rows[1], (a) => a.interleave($('Text2').value), 'interleaved2');
  }

  function onCommand3Click() {
    convert(rows[2], (a) => a.interleave($('Text4').value, $('Text5').value),
      'interleaved2m');
  }

  // The layout section converts the field its Convert list names.
  function layoutSource() {
    const source = $('LayoutSource').value;
    layoutSection.fields.text = source;
    return source;
  }

  function onLayoutFormSubmit(event) {
    event.preventDefault();
    const source = layoutSource();
    const to = $('LayoutTo').value;
    convert(layoutSection, (a) => {
      // The arrays of the text as it is now, even within a pause in typing.
      clearTimeout(relistTimer);
      listArrays('LayoutArray', $(source).value);
      return a.convertLayout($(source).value, $('LayoutFrom').value, to,
        chosenArray('LayoutArray'));
    }, to, source);
  }

  // ---- Arrays ----

  // Lists the arrays of `text` in the select `id`: all of them as one
  // sprite, then each with its line, type and values, as the window's Array
  // box lists them. The array chosen stays chosen where the text still has
  // it (by its name, or by its number for one without a name); otherwise
  // all are chosen again.
  function listArrays(id, text) {
    const select = $(id);
    const chosen = select.dataset.chosen ?? '';
    const arrays = api.listArrays(text);
    const names = arrays.map((array) => array.name);
    const entries = [['', 'All arrays, as one sprite']];
    arrays.forEach((array, i) => {
      const facts = [`line ${array.line}`];
      if (array.type) facts.push(array.type);
      facts.push(array.values === 1 ? '1 value' : `${array.values} values`);
      if (array.refused) facts.push('refused');
      // A name that two arrays have (in two branches of an #if) is no key.
      const named = array.name && names.indexOf(array.name) === names.lastIndexOf(array.name);
      entries.push([named ? array.name : `#${i + 1}`,
        `${array.name || `array ${i + 1}`}: ${facts.join(', ')}`]);
    });
    const shown = [...select.options].map((o) => [o.value, o.textContent]);
    if (JSON.stringify(shown) !== JSON.stringify(entries)) {
      select.replaceChildren(...entries.map(([value, label]) => new Option(label, value)));
    }
    const kept = entries.some(([value]) => value === chosen) ? chosen : '';
    select.value = kept;
    select.dataset.chosen = kept;
  }

  // The number of the array chosen in the select `id`, from 0, or undefined
  // for all of them.
  function chosenArray(id) {
    const index = $(id).selectedIndex;
    return index > 0 ? index - 1 : undefined;
  }

  // A person chose an array: it stays chosen while the text has it.
  function onArrayChange(event) {
    event.target.dataset.chosen = event.target.value;
  }

  let relistTimer = 0;
  // Lists the layout section's arrays again a moment after its field changes.
  function relistAfterTyping() {
    clearTimeout(relistTimer);
    relistTimer = setTimeout(() => {
      if (api) listArrays('LayoutArray', $(layoutSource()).value);
    }, 300);
  }

  // The layout a field's text is in, as far as the page knows: the
  // preview's while it shows that field, the result's for the result, one
  // plane for any other.
  function layoutOf(source) {
    if ($('PreviewSource').value === source) return $('PreviewLayout').value;
    return (source === 'Text7' && resultLayout) || api.planesLayouts[0];
  }

  // The halves draw the same picture, in the split layout, at half the
  // bits: a split leaves an array's type, which would say the old width.
  async function onSplitValuesClick() {
    if (!(await ready)) return;
    const source = layoutSource();
    const layout = api.splitLayout(layoutOf(source)) ?? api.planesLayouts[0];
    const drawn = shownImage && $('PreviewSource').value === source ? shownImage.bits : 0;
    const bits = drawn > 0 && drawn % 2 === 0 ? drawn / 2 : null;
    convert(layoutSection, (a) => {
      clearTimeout(relistTimer);
      listArrays('LayoutArray', $(source).value);
      return a.split($(source).value, chosenArray('LayoutArray'));
    }, layout, source, bits);
  }

  // A layout that can't be used: said under the section, with the focus on
  // the box that holds it.
  function showUnusableLayout(section, outcome) {
    $(section.error).textContent = outcome.sentence;
    const box = $(layoutBoxes[outcome.box]);
    box.setAttribute('aria-invalid', 'true');
    box.focus();
    box.select();
  }

  async function onCopyClick() {
    const result = $('Text7').value;
    const status = $('CopyStatus');
    if (result === '') {
      status.textContent = 'There is no result to copy: the clipboard is left as it was.';
      return;
    }
    try {
      await navigator.clipboard.writeText(result);
      status.textContent = 'Copied the result to the clipboard.';
    } catch (error) {
      // Without the clipboard API (or its permission), copy the selection.
      $('Text7').select();
      status.textContent = document.execCommand('copy')
        ? 'Copied the result to the clipboard.'
        : 'The browser did not allow copying: press Ctrl+C to copy the selected result.';
    }
  }

  // Ctrl+Enter (or Cmd+Enter) in a field presses its row's go button.
  function onFieldKeyDown(event) {
    if (event.key !== 'Enter' || !(event.ctrlKey || event.metaKey)) return;
    const go = event.target.dataset.go;
    if (!go) return;
    event.preventDefault();
    $(go).click();
  }

  // ---- Preview ----

  // The result's layout for the result, one plane for any other field.
  function setDefaultLayout() {
    const fromResult = $('PreviewSource').value === 'Text7';
    $('PreviewLayout').value = (fromResult && resultLayout) || api.planesLayouts[0];
  }

  // The whole number from `min` to `max` in a number input, `empty` when
  // the input is empty, or null for anything else. The number is compared
  // as typed, never cut to 32 bits; text the browser can't read as a number
  // ("1e", "--1") is no number, not an empty input.
  function wholeNumber(input, min, max, empty) {
    if (input.validity.badInput) return null;
    const text = input.value.trim();
    if (text === '') return empty;
    const number = Number(text);
    return Number.isInteger(number) && number >= min && number <= max ? number : null;
  }

  function colourScheme() {
    return matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  }

  function showPreviewMessage(message) {
    shownImage = null;
    $('SavePng').disabled = true;
    const canvas = $('PreviewCanvas');
    canvas.width = 0;
    canvas.height = 0;
    canvas.setAttribute('aria-label', 'No image');
    $('PreviewMessage').textContent = message;
  }

  // The preview's options as draw and repaint take them, or the sentence
  // that says which number can't be taken.
  function previewOptions() {
    const {maxBits, maxGroupsPerRow} = api.limits;
    const bits = wholeNumber($('Bits'), 1, maxBits, 0);
    const width = wholeNumber($('Width'), 1, maxGroupsPerRow, 0);
    if (bits === null) {
      return {sentence: `Bits per value must be a whole number from 1 to ${maxBits}; ` +
        'leave it empty to take the width of the widest value.'};
    }
    if (width === null) {
      return {sentence: `Groups per row must be a whole number from 1 to ` +
        `${maxGroupsPerRow}; leave it empty for the default.`};
    }
    return {
      layout: $('PreviewLayout').value,
      array: chosenArray('PreviewArray'),
      bits,
      width,
      lowPlane: $('LowPlane').value,
      mask: $('Mask').value,
      bitOrder: $('BitOrder').value,
    };
  }

  function drawPreview() {
    clearTimeout(redrawTimer);
    if (!api) return;
    $('PreviewLayout').removeAttribute('aria-invalid');
    const text = $($('PreviewSource').value).value;
    listArrays('PreviewArray', text);
    const options = previewOptions();
    if (options.sentence) return showPreviewMessage(options.sentence);
    const image = api.draw(text, options, Number($('Zoom').value));
    if (image.sentence !== undefined) {
      showPreviewMessage(image.sentence);
      if (image.box) $('PreviewLayout').setAttribute('aria-invalid', 'true');
      return;
    }
    paint(image);
  }

  // Draws the image at the zoom the library chose, over the library's
  // checkerboard, which shows through transparent pixels.
  function paint(image) {
    const zoom = image.zoom;
    const canvas = $('PreviewCanvas');
    canvas.width = image.width * zoom;
    canvas.height = image.height * zoom;
    const context = canvas.getContext('2d');
    const checker = api.checker(zoom, colourScheme());
    const tile = document.createElement('canvas');
    tile.width = tile.height = 2 * checker.cell;
    const tileContext = tile.getContext('2d');
    tileContext.fillStyle = checker.even;
    tileContext.fillRect(0, 0, tile.width, tile.height);
    tileContext.fillStyle = checker.odd;
    tileContext.fillRect(checker.cell, 0, checker.cell, checker.cell);
    tileContext.fillRect(0, checker.cell, checker.cell, checker.cell);
    context.fillStyle = context.createPattern(tile, 'repeat');
    context.fillRect(0, 0, canvas.width, canvas.height);

    context.imageSmoothingEnabled = false;
    context.drawImage(canvasOf(image), 0, 0, canvas.width, canvas.height);

    shownImage = image;
    $('SavePng').disabled = false;
    const size = `${image.width} × ${image.height} pixels, ${image.bits} bits per value`;
    canvas.setAttribute('aria-label', `Sprite image, ${size}`);
    $('PreviewMessage').textContent = `${size}, zoom ${zoom}×.`;
  }

  // A canvas that holds the image one pixel a pixel.
  function canvasOf(image) {
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext('2d').putImageData(
      new ImageData(image.rgba, image.width, image.height), 0, 0);
    return canvas;
  }

  // Downloads the picture shown, one pixel a pixel, transparent where the
  // mask leaves a pixel out: the picture to edit and load back.
  function onSavePngClick() {
    if (!shownImage) return;
    canvasOf(shownImage).toBlob((png) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(png);
      link.download = 'sprite.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 0);
    }, 'image/png');
  }

  function onLoadPngClick() {
    $('PngFile').click();
  }

  function onPngFileChange() {
    const file = $('PngFile').files[0];
    $('PngFile').value = '';
    if (file) repaintFrom(file);
  }

  function onPreviewDragOver(event) {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    $('Preview').classList.add('dropping');
  }

  function onPreviewDragLeave(event) {
    if (!$('Preview').contains(event.relatedTarget)) $('Preview').classList.remove('dropping');
  }

  function onPreviewDrop(event) {
    event.preventDefault();
    $('Preview').classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file && !$('LoadPng').disabled) repaintFrom(file);
  }

  // Writes the pixels of a picture file back into the values of the field
  // the preview shows, drawn with the preview's options; the text goes to
  // Text7, and a refusal is said under the preview. What the file's first
  // bytes show already (a PNG that claims more pixels than it holds, or
  // another size than the preview's) is refused before the browser decodes
  // it, so that it never makes room for pixels the file doesn't hold.
  async function repaintFrom(file) {
    const source = $('PreviewSource').value;
    previewSection.fields.text = source;
    const layout = $('PreviewLayout').value;
    const head = await headOf(file);
    let early = {};
    if (await ready) {
      listArrays('PreviewArray', $(source).value);
      const options = previewOptions();
      early = options.sentence !== undefined
        ? options : api.checkPicture($(source).value, head, file.size, options);
    }
    const picture = early.sentence === undefined ? await pixelsOf(file, head) : null;
    // Where a pixel is at fault, it is named; a sentence about the picture
    // names the file.
    const named = (outcome) => {
      if (outcome.pixel) {
        outcome.sentence = `${file.name}, pixel ${outcome.pixel.x}, ${outcome.pixel.y}: ` +
          outcome.sentence;
      } else if (outcome.sentence !== undefined && !outcome.place && !outcome.box) {
        outcome.sentence = `${file.name}: ${outcome.sentence}`;
      }
      return outcome;
    };
    convert(previewSection, (a) => {
      const options = previewOptions();
      if (options.sentence) return options;
      if (early.sentence !== undefined) return named(early);
      if (!picture) return {sentence: `${file.name} can't be read as a picture.`};
      return named(a.repaint($(source).value, picture, options));
    }, layout, source);
  }

  // The pixels of a picture file as the file holds them (red, green, blue
  // and alpha, not premultiplied), as repaint takes them: the browser
  // decodes it without colour management, whatever gamma or colour profile
  // the file names, so that a grey stays the grey it was saved as. Null
  // where it can't be decoded.
  async function pixelsOf(file, head) {
    let bitmap;
    try {
      // A PNG whole but for its IEND chunk, which viewers show, gets it.
      const whole = api && isPng(head)
        ? new Blob([api.completePng(new Uint8Array(await file.arrayBuffer()))]) : file;
      bitmap = await createImageBitmap(whole, {
        premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    } catch (error) {
      return null;
    }
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const {width, height, data} = context.getImageData(0, 0, canvas.width, canvas.height);
    // The browser rounds wider channels to 8 bits: the module is told how
    // many the file has, and refuses more than 8.
    return {width, height, data, channelBits: channelBitsOf(head)};
  }

  const pngStart = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const headerType = [0x49, 0x48, 0x44, 0x52];  // "IHDR"

  // A file's first bytes: a PNG's signature and header chunk.
  async function headOf(file) {
    return new Uint8Array(await file.slice(0, 33).arrayBuffer());
  }

  function isPng(head) {
    return pngStart.every((byte, i) => head[i] === byte);
  }

  // The bits a channel of a PNG file, from its header chunk, which follows
  // the signature: its length (4 bytes), its type, width and height (4
  // each), then the bit depth. 8 for any other file.
  function channelBitsOf(head) {
    const isHeader = headerType.every((byte, i) => head[12 + i] === byte);
    return head.length >= 25 && isPng(head) && isHeader ? head[24] : 8;
  }

  // Redraws after a short pause in typing, not at every key.
  function redrawAfterTyping() {
    clearTimeout(redrawTimer);
    redrawTimer = setTimeout(drawPreview, 300);
  }

  // A field's text changed.
  function onFieldInput(event) {
    if (event.target.id === 'Text7') onResultChanged();
    if (event.target.id === $('PreviewSource').value) redrawAfterTyping();
    if (event.target.id === $('LayoutSource').value) relistAfterTyping();
  }

  function onPreviewSourceChange() {
    setDefaultLayout();
    drawPreview();
  }


  // The layout section offers the preview's fields, the first row's first.
  for (const option of $('PreviewSource').options) {
    $('LayoutSource').append(option.cloneNode(true));
  }
  $('LayoutSource').value = 'Text1';

  $('Command1').addEventListener('click', onCommand1Click);
  $('Command2').addEventListener('click', onCommand2Click);
  $('Command3').addEventListener('click', onCommand3Click);
  $('LayoutForm').addEventListener('submit', onLayoutFormSubmit);
  $('SplitValues').addEventListener('click', onSplitValuesClick);
  $('Copy').addEventListener('click', onCopyClick);
  $('SavePng').addEventListener('click', onSavePngClick);
  $('LoadPng').addEventListener('click', onLoadPngClick);
  $('PngFile').addEventListener('change', onPngFileChange);
  $('Preview').addEventListener('dragover', onPreviewDragOver);
  $('Preview').addEventListener('dragleave', onPreviewDragLeave);
  $('Preview').addEventListener('drop', onPreviewDrop);
  for (const id of ['Text1', 'Text2', 'Text4', 'Text5', 'Text7']) {
    $(id).addEventListener('keydown', onFieldKeyDown);
    $(id).addEventListener('input', onFieldInput);
  }
  $('PreviewSource').addEventListener('change', onPreviewSourceChange);
  $('LayoutSource').addEventListener('change', relistAfterTyping);
  $('LayoutArray').addEventListener('change', onArrayChange);
  $('PreviewArray').addEventListener('change', onArrayChange);
  $('PreviewArray').addEventListener('change', drawPreview);
  $('PreviewLayout').addEventListener('input', redrawAfterTyping);
  $('PreviewLayout').addEventListener('change', drawPreview);
  for (const id of ['LowPlane', 'Mask', 'BitOrder', 'Zoom']) {
    $(id).addEventListener('change', drawPreview);
  }
  for (const id of ['Bits', 'Width']) $(id).addEventListener('input', drawPreview);
  // The checkerboard follows the colour scheme.
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', drawPreview);
  ready.then(drawPreview);
})();
