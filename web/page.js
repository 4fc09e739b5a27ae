// The page: one handler per user action. Every conversion and every pixel
// comes from the C++ libraries through spriteconv-api.js; this file only
// moves text between the fields and shows what the libraries return.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);

  // Each row: its button, its fields, the field of each input a refusal can
  // name, and where its refusal is said.
  const rows = [
    {button: 'Command1', error: 'Error1', fields: {text: 'Text1'}},
    {button: 'Command2', error: 'Error2', fields: {text: 'Text2'}},
    {button: 'Command3', error: 'Error3', fields: {text: 'Text4', mask: 'Text5'}},
  ];

  // Which row made the result now in Text7 (0: none); the preview's default
  // planes follow it.
  let lastRow = 0;
  // The preview's pending redraw.
  let redrawTimer = 0;
  let api = null;
  const ready = SpriteconvApi.load(SpriteconvModule).then((loaded) => {
    api = loaded;
    $('Bits').max = String(api.limits.maxBits);
    $('Width').max = String(api.limits.maxGroupsPerRow);
    document.documentElement.dataset.ready = 'true';
    return loaded;
  }, (error) => {
    $('LoadError').textContent =
      'This browser can\'t run the page\'s WebAssembly: ' + error;
    throw error;
  });

  function clearRefusals() {
    for (const row of rows) {
      $(row.error).textContent = '';
      for (const id of Object.values(row.fields)) $(id).removeAttribute('aria-invalid');
    }
  }

  // Says why the row's input was refused and selects the text at fault.
  function showRefusal(row, outcome) {
    $(row.error).textContent = outcome.sentence;
    if (!outcome.place) return;
    const field = $(row.fields[outcome.place.input] ?? row.fields.text);
    field.setAttribute('aria-invalid', 'true');
    field.focus();
    field.setSelectionRange(outcome.place.start, outcome.place.end);
    scrollToSelection(field);
  }

  // Brings a field's selection into view: the browser scrolls a text area to
  // its caret when it gets the focus.
  function scrollToSelection(field) {
    field.blur();
    field.focus();
  }

  async function convert(index, call) {
    const row = rows[index];
    $('Text7').value = '';
    $('CopyStatus').textContent = '';
    clearRefusals();
    await ready;
    const outcome = call(api);
    if (outcome.sentence !== undefined) {
      lastRow = 0;
      showRefusal(row, outcome);
    } else {
      $('Text7').value = outcome.result;
      lastRow = index + 1;
    }
    if ($('PreviewSource').value === 'Text7') {
      setDefaultPlanes();
      // Draw once the result is on screen: a large result then shows first,
      // and the two pieces of work are two tasks, not one long one.
      requestAnimationFrame(() => {
        redrawTimer = setTimeout(drawPreview, 0);
      });
    }
  }

  function onCommand1Click() {
    convert(0, (a) => a.join($('Text1').value));
  }

  function onCommand2Click() {
    convert(1, (a) => a.interleave($('Text2').value));
  }

  function onCommand3Click() {
    convert(2, (a) => a.interleave($('Text4').value, $('Text5').value));
  }

  async function onCopyClick() {
    const result = $('Text7').value;
    const status = $('CopyStatus');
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

  // 2 planes for a result of row 2, 3 for row 3, else 1.
  function setDefaultPlanes() {
    const fromResult = $('PreviewSource').value === 'Text7';
    $('Planes').value = String(fromResult && lastRow >= 2 ? lastRow : 1);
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
    const canvas = $('PreviewCanvas');
    canvas.width = 0;
    canvas.height = 0;
    canvas.setAttribute('aria-label', 'No image');
    $('PreviewMessage').textContent = message;
  }

  function drawPreview() {
    clearTimeout(redrawTimer);
    if (!api) return;
    const source = $($("PreviewSource").value);
    const {maxBits, maxGroupsPerRow} = api.limits;
    const bits = wholeNumber($('Bits'), 1, maxBits, 0);
    const width = wholeNumber($('Width'), 1, maxGroupsPerRow, null);
    if (bits === null) {
      return showPreviewMessage(`Bits per value must be a whole number from 1 to ${maxBits}; ` +
        'leave it empty to take the width of the widest value.');
    }
    if (width === null) {
      return showPreviewMessage(
        `Groups per row must be a whole number from 1 to ${maxGroupsPerRow}.`);
    }
    const image = api.draw(source.value, {
      planes: Number($('Planes').value),
      bits,
      width,
      lowPlane: $('LowPlane').value,
      mask: $('Mask').value,
      bitOrder: $('BitOrder').value,
    }, Number($('Zoom').value));
    if (image.sentence !== undefined) return showPreviewMessage(image.sentence);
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

    const unscaled = document.createElement('canvas');
    unscaled.width = image.width;
    unscaled.height = image.height;
    unscaled.getContext('2d').putImageData(
      new ImageData(image.rgba, image.width, image.height), 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(unscaled, 0, 0, canvas.width, canvas.height);

    const size = `${image.width} × ${image.height} pixels, ${image.bits} bits per value`;
    canvas.setAttribute('aria-label', `Sprite image, ${size}`);
    $('PreviewMessage').textContent = `${size}, zoom ${zoom}×.`;
  }

  // A field's text changed: redraw after a short pause, not at every key.
  function onFieldInput(event) {
    if (event.target.id !== $('PreviewSource').value) return;
    clearTimeout(redrawTimer);
    redrawTimer = setTimeout(drawPreview, 300);
  }

  function onPreviewSourceChange() {
    setDefaultPlanes();
    drawPreview();
  }

  $('Command1').addEventListener('click', onCommand1Click);
  $('Command2').addEventListener('click', onCommand2Click);
  $('Command3').addEventListener('click', onCommand3Click);
  $('Copy').addEventListener('click', onCopyClick);
  for (const id of ['Text1', 'Text2', 'Text4', 'Text5', 'Text7']) {
    $(id).addEventListener('keydown', onFieldKeyDown);
    $(id).addEventListener('input', onFieldInput);
  }
  $('PreviewSource').addEventListener('change', onPreviewSourceChange);
  for (const id of ['Planes', 'LowPlane', 'Mask', 'BitOrder', 'Zoom']) {
    $(id).addEventListener('change', drawPreview);
  }
  for (const id of ['Bits', 'Width']) $(id).addEventListener('input', drawPreview);
  // The checkerboard follows the colour scheme.
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', drawPreview);
  ready.then(drawPreview, () => {});
})();
